// The broker of the remote client, started once per process, and the address of the service's
// file-system object. This header pulls in nothing of the broker.
#ifndef ZEPORB_H
#define ZEPORB_H

namespace CORBA {
class ORB;
}

namespace zepapi {
class ZEPFileSystem;
}

// How long a request may wait for its answer, and a connection for its opening, before the
// broker gives up: every request of this client is small enough (see ArquivoGDVP's pieces) to be
// answered well within these times, so that a silent server never freezes the window long.
const int ZEP_TEMPO_CHAMADA_MS = 15000;
const int ZEP_TEMPO_CONEXAO_MS = 5000;

// Starts the broker the first time (no arguments besides these, empty identifier, with its
// message size and timeouts set for this client) and answers it; later calls answer the same
// broker. A failed start is written to standard error and answers null, so that the next call
// tries again.
CORBA::ORB* zepOrbInit(int argc, char** argv);
// The started broker, null before.
CORBA::ORB* zepGetOrb();
CORBA::ORB* zepSetOrb(CORBA::ORB* orb);
// Shuts the broker down and destroys it, waiting; false (after a line on standard error) when
// the broker raised. The handle keeps its value.
bool zepOrbShutdown();
// "corbaloc::" host ":" port "/ZEPMgr/ZEPMgrPOA/ZEPFileSystem", new[], the caller's.
char* zepMakeCorbaloc(const char* host, const char* port);
// The file-system client over an address (a corbaloc address or anything the broker turns into
// a reference); a new object, the caller's. Throws zepapi::Exception*.
zepapi::ZEPFileSystem* zepOpenFileSystem(const char* address);

#endif
