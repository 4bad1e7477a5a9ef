/*
 * Turns typed packet fields into readable text. Each Describe overload formats its value and
 * passes it to Line, the one place where the text grows, so the description keeps the order of the
 * calls.
 */
#include "Engine/NetPacketDescriber.h"

#include <cstdio>

#include "Engine/LocalizationManager.h"
#include "Engine/ObjectInteractionPacket.h"
#include "Engine/Region.h"

namespace GAME {

namespace {
// At most six significant digits: 1.0 gives "1" and 1234567 gives "1.23457e+06", so two floats
// that differ slightly can look equal in the log.
std::string FloatText(float value) {
    char text[32];
    std::snprintf(text, sizeof text, "%g", static_cast<double>(value));
    return text;
}

std::string VectorText(const Vec3& v) {
    return "(" + FloatText(v.x) + ", " + FloatText(v.y) + ", " + FloatText(v.z) + ")";
}

// Region 0 stands for no region, as in the packet bytes.
std::string RegionText(const Region* region) { return "region " + std::to_string(region ? region->GetId() : 0); }
}  // namespace

NetPacketDescriber::NetPacketDescriber(NetPacket*, bool verbose) : verbose_(verbose) {}

void NetPacketDescriber::Line(const char* label, const std::string& value, int indent) {
    // The test also keeps a negative indent from turning into a huge count in the cast.
    if (indent > 0) text_.append(static_cast<size_t>(indent) * 2, ' ');
    text_ += label;
    text_ += value;
    text_ += '\n';
}

void NetPacketDescriber::Describe(const char* label, const SmartObjectId& id, int indent) {
    Line(label, std::to_string(id.GetId()), indent);
}

void NetPacketDescriber::Describe(const char* label, unsigned int value, int indent) {
    Line(label, std::to_string(value), indent);
}

void NetPacketDescriber::Describe(const char* label, int value, int indent) {
    Line(label, std::to_string(value), indent);
}

void NetPacketDescriber::Describe(const char* label, float value, int indent) { Line(label, FloatText(value), indent); }

void NetPacketDescriber::Describe(const char* label, bool value, int indent) {
    Line(label, value ? "true" : "false", indent);
}

void NetPacketDescriber::Describe(const char* label, const WorldVec3& value, int indent) {
    Line(label, RegionText(value.GetRegion()) + " " + VectorText(value.GetRegionPosition()), indent);
}

// The origin comes first here, although the packet bytes carry it after the axes.
void NetPacketDescriber::Describe(const char* label, const WorldCoords& value, int indent) {
    const Coords& c = value.GetRegionCoords();
    Line(label,
         RegionText(value.GetRegion()) + " " + VectorText(c.origin) + " axes " + VectorText(c.xAxis) + " " +
             VectorText(c.yAxis) + " " + VectorText(c.zAxis),
         indent);
}

void NetPacketDescriber::Describe(const char* label, const std::string& value, int indent) { Line(label, value, indent); }

// Without this overload a string literal would pick the bool one, since pointer to bool is a
// built-in conversion and ranks before building a std::string. Null is shown as an empty value.
void NetPacketDescriber::Describe(const char* label, const char* value, int indent) {
    Line(label, value ? value : "", indent);
}

void NetPacketDescriber::Describe(const char* label, const std::u16string& value, int indent) {
    Line(label, LocalizationManager::ToChar(value), indent);
}

// The empty value leaves the label alone on its line.
void NetPacketDescriber::Heading(const char* label, int indent) { Line(label, {}, indent); }

}  // namespace GAME
