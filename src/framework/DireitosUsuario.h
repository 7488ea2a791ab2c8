#pragma once
// The user's rights flags of the session, read by the list and editor bases when they show: one query of the
// three argument-less functions of PKG_ZORLA. A flag of 1 forbids; anything else, NULL included, allows.

namespace zorla {

struct DireitosUsuario {
    bool NO_Insert = false;
    bool NO_Update = false;
    bool NO_Delete = false;
};

DireitosUsuario LeDireitosUsuario();

}  // namespace zorla
