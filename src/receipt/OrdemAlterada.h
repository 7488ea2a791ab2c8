#pragma once
// OrdemAlterada: the refusal of an operation or a save on a receipt order that another user changed since the
// screen read it (released, closed, reopened, its items added or removed). The detail catches it to show the
// order as the database now holds it; encerrada says the order is now closed, which the undo of a release
// tells the user in its own words.

#include "platform/Error.h"

namespace zorla {

class OrdemAlterada : public Error {
public:
    explicit OrdemAlterada(const QString& mensagem, bool encerrada = false) : Error(mensagem), encerrada(encerrada) {}
    bool encerrada;
};

}  // namespace zorla
