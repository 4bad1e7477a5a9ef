#pragma once
// Builds a packet's description for the packet log: one "Label: value" line
// per field, two spaces per indent level.
#include <string>

namespace GAME {

class NetPacket;
class SmartObjectId;
class WorldCoords;
class WorldVec3;

class NetPacketDescriber {
public:
    NetPacketDescriber(NetPacket* packet, bool verbose);

    // The label is written as given (labels end in ": ").
    void Describe(const char* label, const SmartObjectId& id, int indent = 0);
    void Describe(const char* label, unsigned int value, int indent = 0);
    void Describe(const char* label, int value, int indent = 0);
    void Describe(const char* label, float value, int indent = 0);
    void Describe(const char* label, bool value, int indent = 0);
    // "region 9 (1, 0, 2)"
    void Describe(const char* label, const WorldVec3& value, int indent = 0);
    // The origin as a WorldVec3, then the axes: "region 9 (1, 0, 2) axes (1, 0, 0) (0, 1, 0) (0, 0, 1)"
    void Describe(const char* label, const WorldCoords& value, int indent = 0);
    void Describe(const char* label, const std::string& value, int indent = 0);
    void Describe(const char* label, const char* value, int indent = 0);
    void Describe(const char* label, const std::u16string& value, int indent = 0);
    // A line of its own, such as a list's heading.
    void Heading(const char* label, int indent = 0);

    const std::string& GetDescription() const { return text_; }
    bool IsVerbose() const { return verbose_; }

private:
    void Line(const char* label, const std::string& value, int indent);

    std::string text_;
    bool verbose_;
};

}  // namespace GAME
