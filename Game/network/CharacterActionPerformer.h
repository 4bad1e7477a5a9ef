#pragma once
// Performs a received character action: the action is rebuilt from its packet
// and run on this machine's copy of the acting character.

namespace GAME {

class NetPacket;

// The handler of the character action packets (codes 63 to 78). A host acts
// only for its own characters (the server for any); a machine's own sends
// that come back to it are not run twice. The server hands a client's action
// on to the other clients.
void PerformCharacterActionPacket(NetPacket& packet, int sourceHost);

}  // namespace GAME
