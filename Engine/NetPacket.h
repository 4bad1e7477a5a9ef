#pragma once
// A message between network server and clients: a type code, a writer that
// fills the outgoing bytes, a reader of received bytes and a description.
#include <cstdint>
#include <string>
#include <vector>

namespace GAME {

// What the receive path learns of a read: the reader's in-buffer (bound to
// this header) records a failed read and how many bytes it left unread.
struct NetPacketHeader {
    bool readFailed = false;
    uint32_t unread = 0;
};

class NetPacket {
public:
    explicit NetPacket(int32_t type) : type_(type) {}
    virtual ~NetPacket() = default;
    NetPacket(const NetPacket&) = default;
    NetPacket& operator=(const NetPacket&) = default;

    int32_t GetType() const { return type_; }

    // Writes the fields into the out-buffer; returns its size in bytes.
    virtual unsigned int PrepareOutBuffer() = 0;
    virtual const char* GetOutBuffer() const { return reinterpret_cast<const char*>(out_.data()); }
    virtual unsigned int GetOutBufferSize() const { return static_cast<unsigned int>(out_.size()); }
    // Reads the fields from received data, through a NetPacketInBuffer bound
    // to GetHeader(), never past length.
    virtual void CopyInbound(const unsigned char* data, int length) = 0;
    virtual std::string GetPacketDescription(bool verbose) = 0;
    // Whether the objects the packet names exist here (after CopyInbound).
    virtual bool CheckObjects(int sourceHost) {
        (void)sourceHost;
        return true;
    }
    // Binds what CheckObjects found, just before the packet is handled.
    virtual void FinishObjectProcessing() {}

    // Routing. The object id of the player the packet is for (its host is
    // the id's top four bits); 0 when it is not addressed to one player.
    virtual uint32_t GetAddressee() const { return 0; }
    // A client's packet that the server performs and then hands on to every
    // other client.
    virtual bool IsForEveryHost() const { return false; }

    // Call before CopyInbound; afterwards InboundFailed tells whether the
    // reader failed or left bytes unread.
    void BeginInbound(int length) {
        header_.readFailed = false;
        header_.unread = length > 0 ? static_cast<uint32_t>(length) : 0;
    }
    bool InboundFailed() const { return header_.readFailed || header_.unread != 0; }
    NetPacketHeader* GetHeader() { return &header_; }

    const std::vector<uint8_t>& GetOutBytes() const { return out_; }
    // A gate that changed what the packet says for the other machines: the
    // server hands on the packet as written now instead of the bytes received.
    void HandOnAsWritten() {
        PrepareOutBuffer();
        handOnAsWritten_ = true;
    }
    bool HandsOnAsWritten() const { return handOnAsWritten_; }

protected:
    void SetOutBytes(std::vector<uint8_t> bytes) { out_ = std::move(bytes); }

private:
    friend class NetPacketOutBuffer;

    int32_t type_;
    NetPacketHeader header_;
    std::vector<uint8_t> out_;
    bool handOnAsWritten_ = false;
};

}  // namespace GAME
