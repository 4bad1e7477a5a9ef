#pragma once
// A message between network server and clients: a type code, a writer that
// fills the outgoing bytes, a reader of received bytes and a description.
#include <cstdint>
#include <string>
#include <vector>

namespace GAME {

class NetPacket {
public:
    explicit NetPacket(int32_t type) : type_(type) {}
    virtual ~NetPacket() = default;
    NetPacket(const NetPacket&) = default;
    NetPacket& operator=(const NetPacket&) = default;

    int32_t GetType() const { return type_; }

    // Writes the fields into the out-buffer; returns its size in bytes.
    virtual unsigned int PrepareOutBuffer() = 0;
    const char* GetOutBuffer() const { return reinterpret_cast<const char*>(out_.data()); }
    unsigned int GetOutBufferSize() const { return static_cast<unsigned int>(out_.size()); }
    const std::vector<uint8_t>& GetOutBytes() const { return out_; }
    // Reads the fields from received data.
    virtual void CopyInbound(const unsigned char* data, int length) = 0;
    virtual std::string GetPacketDescription(bool verbose) = 0;

protected:
    void SetOutBytes(std::vector<uint8_t> bytes) { out_ = std::move(bytes); }

private:
    int32_t type_;
    std::vector<uint8_t> out_;
};

}  // namespace GAME
