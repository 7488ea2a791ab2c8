#pragma once
// The texts a page printer refused ("Erro #09 - (POSIÇÃO INVÁLIDA) Linha %d, Coluna %d"), collected through
// its OnError event while the list lives.
//
//   RefusedWrites recusas(form.RDprint1());
//   ex_...(&form);
//   EXPECT_THAT(recusas.messages, IsEmpty());

#include "platform/textprint/TextPagePrinter.h"

#include <QStringList>

namespace zorla::test {

class RefusedWrites {
public:
    explicit RefusedWrites(textprint::TextPagePrinter& printer) : printer_(printer)
    {
        printer_.OnError = [this](const QString& m) { messages << m; };
    }
    ~RefusedWrites() { printer_.OnError = nullptr; }
    RefusedWrites(const RefusedWrites&) = delete;
    RefusedWrites& operator=(const RefusedWrites&) = delete;

    QStringList messages;

private:
    textprint::TextPagePrinter& printer_;
};

}  // namespace zorla::test
