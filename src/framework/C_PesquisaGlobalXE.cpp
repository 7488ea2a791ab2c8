/*
 * Builds a TF_PesquisaGlobal5, then points its query at another database by name.
 */
#include "framework/C_PesquisaGlobalXE.h"

namespace zorla {

TF_PesquisaGlobalXE* F_PesquisaGlobalXE = nullptr;

TF_PesquisaGlobalXE::TF_PesquisaGlobalXE(QWidget* owner) : TF_PesquisaGlobal5(owner)
{
    setObjectName(QStringLiteral("F_PesquisaGlobalXE"));
    data_.setDatabaseName(QStringLiteral("XE_Connection"));
}

}  // namespace zorla
