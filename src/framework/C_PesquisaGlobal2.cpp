/*
 * Configures the shared search base with its own labels and forwards to it: Open passes an empty
 * order column to runOpen, and a search runs pesquisa().
 */
#include "framework/C_PesquisaGlobal2.h"

namespace zorla {

TF_PesquisaGlobal2* F_PesquisaGlobal2 = nullptr;

// The order of the operator labels counts: "Contendo" comes first here but third in
// TF_PesquisaGlobal5.
TF_PesquisaGlobal2::TF_PesquisaGlobal2(QWidget* owner)
    : PesquisaGlobalBase(
          Options{{QStringLiteral("Contendo"), QStringLiteral("Iniciado"), QStringLiteral("Finalizado"),
                   QStringLiteral("="), QStringLiteral("<"), QStringLiteral("<="), QStringLiteral(">"),
                   QStringLiteral(">="), QStringLiteral("<>")},
                  QStringLiteral("B_Pesquisa"), QStringLiteral("&Pesquisar"), QString(), QStringLiteral("&Pesquisar"),
                  QStringLiteral("&Localizar"), false, false},
          owner)
{
    setObjectName(QStringLiteral("F_PesquisaGlobal2"));
    B_Pesquisa = searchButton_;
}

QVariant TF_PesquisaGlobal2::Open(const QString& SQL, int ResultField, int DefaultField, int DefaultOperator,
                                  pgStyle Style)
{
    return runOpen(SQL, ResultField, DefaultField, DefaultOperator, Style, QString());
}

void TF_PesquisaGlobal2::B_PesquisaClick()
{
    // The row count is dropped, so a single hit still waits for the user.
    pesquisa();
}

}  // namespace zorla
