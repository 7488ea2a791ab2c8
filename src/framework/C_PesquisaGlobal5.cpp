/*
 * Configures the shared search base and adds a reaction to the number of rows found. Open hands
 * over to runOpen; the button, the menu handlers and the search() override lead to
 * B_LocalizaClick.
 */
#include "framework/C_PesquisaGlobal5.h"

#include "platform/Error.h"
#include "platform/ui/DbGrid.h"

#include <QToolButton>

namespace zorla {

TF_PesquisaGlobal5* F_PesquisaGlobal5 = nullptr;

TF_PesquisaGlobal5::TF_PesquisaGlobal5(QWidget* owner)
    : PesquisaGlobalBase(
          Options{{QStringLiteral("Iniciado"), QStringLiteral("Finalizado"), QStringLiteral("Contendo"),
                   QStringLiteral("="), QStringLiteral("<"), QStringLiteral("<="), QStringLiteral(">"),
                   QStringLiteral(">="), QStringLiteral("<>")},
                  QStringLiteral("B_Localiza"), QStringLiteral("&Localizar"), QStringLiteral("Localiza um registro"),
                  QStringLiteral("&Localizar"), QStringLiteral("Localizar"), true, true},
          owner)
{
    setObjectName(QStringLiteral("F_PesquisaGlobal5"));
    B_Localiza = searchButton_;
}

QVariant TF_PesquisaGlobal5::Open(const QString& SQL, int ResultField, int DefaultField, int DefaultOperator,
                                  pgStyle Style, const QString& OrderField)
{
    return runOpen(SQL, ResultField, DefaultField, DefaultOperator, Style, OrderField);
}

void TF_PesquisaGlobal5::B_LocalizaClick()
{
    const int rows = pesquisa();
    if (rows == 1) {
        // Goes through the button, so a single hit ends the dialog just as the user's own OK does.
        B_OK->click();
    } else if (rows > 1) {
        Query.first();
        // Also skips what the caller had left to do, such as the setFocus in Localizar1Click; with
        // no row at all the method returns normally.
        throw SilentAbort();
    }
}

void TF_PesquisaGlobal5::Pesquisar1Click()
{
    B_Localiza->click();
}

void TF_PesquisaGlobal5::Localizar1Click()
{
    B_LocalizaClick();
    DBGrid1->setFocus();
}

}  // namespace zorla
