/*
 * Gives four file formats one path: each public entry only picks the Formato, and Le pairs it with
 * the layout id in a FormatoUsuario and runs motor_ over the file.
 */
#include "import/engine/LeituraDelimitada.h"

namespace zorla {

// Q_Transacao is a reference into motor_, which the class declares first so that it exists before
// the binding.
LeituraDelimitada::LeituraDelimitada(CabecalhoLeitura cabecalho, ListaInconsistencia& lista,
                                     ProgressoImportacao& progresso, ui::MessageService& mensagens, TelaLeitura tela)
    : motor_(std::move(cabecalho), lista, progresso, mensagens, std::move(tela)), Q_Transacao(motor_.Q_Transacao)
{
    Q_CamposLayout.setSql(SqlCamposLayout());
}

void LeituraDelimitada::ImportaArquivoVirgula(const QString& caminho, int idLayout)
{
    Le(caminho, idLayout, FormatoUsuario::Formato::Virgula);
}

void LeituraDelimitada::ImportaArquivoPontoVirgula(const QString& caminho, int idLayout)
{
    Le(caminho, idLayout, FormatoUsuario::Formato::PontoVirgula);
}

void LeituraDelimitada::ImportaArquivoFixo(const QString& caminho, int idLayout)
{
    Le(caminho, idLayout, FormatoUsuario::Formato::Fixo);
}

void LeituraDelimitada::ImportaArquivoJSON(const QString& caminho, int idLayout)
{
    Le(caminho, idLayout, FormatoUsuario::Formato::JSON);
}

void LeituraDelimitada::Le(const QString& caminho, int idLayout, FormatoUsuario::Formato formato)
{
    // Copied at each reading, so a size set on this object between two readings counts from the
    // next one.
    motor_.TamanhoLote = TamanhoLote;
    motor_.TamanhoParte = TamanhoParte;
    FormatoUsuario usuario(formato, idLayout, Q_CamposLayout);
    motor_.Le(caminho, usuario);
}

}  // namespace zorla
