/*
 * Builds static and dynamic PIX BR Codes from the receiver's data, keeps the link with the PSP in
 * step on both sides, and writes the log. Both generators follow one path: log the call, gather
 * the problems into one text, raise it through DispararExcecao if there is any, then fill a fresh
 * code object, log its text and return it. The receiver's setters normalise or validate
 * beforehand, so the generators copy its fields as they stand. Log lines pass through
 * RegistrarLog, which offers them to the callback before the file.
 */
#include "charges/pix/PixCDLoc.h"

#include "charges/pix/BrCode.h"
#include "charges/pix/PixChave.h"
#include "charges/pix/TextoPix.h"
#include "charges/pix/ValidadorDocumento.h"
#include "platform/files/PrivateFile.h"
#include "platform/format/DateFormat.h"
#include "platform/ui/LibraryApp.h"

#include <QFile>

namespace zorla {

namespace {

const QString kCRLF = QStringLiteral("\r\n");

// Trimmed, cut to its first n characters, plain ASCII.
QString normalizado(const QString& valor, int n)
{
    // Composing first makes a letter and its combining accent one character, so the cut at n
    // neither counts the accent nor separates it: "e" followed by U+0301 becomes a single "é".
    return RemoverAcentos(PrimeirosCaracteres(valor.normalized(QString::NormalizationForm_C).trimmed(), n));
}

}  // namespace

void TPkPixRecebedor::setNome(const QString& value)
{
    if (value != nome_)
        nome_ = normalizado(value, 25);
}

void TPkPixRecebedor::setCidade(const QString& value)
{
    if (value != cidade_)
        cidade_ = normalizado(value, 15);
}

void TPkPixRecebedor::setUF(const QString& value)
{
    if (value == uf_)
        return;
    const QString uf = value.trimmed();
    // An empty UF skips validation, so the field can be cleared. ValidarUF raises before the
    // assignment, which is what preserves the former value.
    if (!uf.isEmpty())
        ValidarUF(uf);
    uf_ = uf;
}

void TPkPixRecebedor::setCEP(const QString& value)
{
    if (value == cep_)
        return;
    QString digitos;
    for (QChar c : value)
        if (c >= QLatin1Char('0') && c <= QLatin1Char('9'))
            digitos += c;
    cep_ = digitos;
}

void TPkPixRecebedor::setCodCategoriaComerciante(int value)
{
    if (value == codCategoriaComerciante_)
        return;
    if (value != 0 && (value < 100 || value > 9999))
        throw EPkPixException(QStringLiteral("MCC fora da Faixa, 0100-9999"));
    codCategoriaComerciante_ = value;
}

void TPkPixRecebedor::Clear()
{
    nome_.clear();
    cidade_.clear();
    cep_.clear();
    codCategoriaComerciante_ = 0;
}

void TPkPixRecebedor::Assign(const TPkPixRecebedor& source)
{
    nome_ = source.nome_;
    cidade_ = source.cidade_;
    cep_ = source.cep_;
    codCategoriaComerciante_ = source.codCategoriaComerciante_;
}

TPixCDLoc::TPixCDLoc(QObject* owner, const QString& name) : QObject(owner)
{
    setObjectName(name);
}

TPixCDLoc::~TPixCDLoc()
{
    // Resets the PSP's pointer directly, without setPkPixCD, and only while it still names this
    // component; otherwise the PSP would keep a dangling pointer.
    if (psp_ && psp_->pkPixCD_ == this)
        psp_->pkPixCD_ = nullptr;
}

void TPixCDLoc::setPSP(TPixCDPSP* value)
{
    // Besides saving work, this ends the exchange if the PSP's side calls back with the link
    // already made.
    if (value == psp_)
        return;
    RegistrarLog(value ? QStringLiteral("Atribuindo PSP: ") + value->ClassName() + QStringLiteral(", Nome: ")
                             + value->objectName()
                       : QStringLiteral("Atribuindo PSP: Nil"),
                 1);
    TPixCDPSP* anterior = psp_;
    // The new link is stored before either PSP is told, so whatever they read back from here is
    // already the new state.
    psp_ = value;
    classePSP_ = value ? value->ClassName() : QString();
    // The former PSP is released only if it still points here; one already linked to another
    // component keeps that link.
    if (anterior && anterior->PkPixCD() == this)
        anterior->setPkPixCD(nullptr);
    if (value)
        value->setPkPixCD(this);
}

void TPixCDLoc::PSPDestruido(TPixCDPSP* psp)
{
    if (psp != psp_)
        return;
    // Logged before the reset, since the line needs classePSP_.
    RegistrarLog(QStringLiteral("Removendo PSP: ") + classePSP_ + QStringLiteral(", Nome: ") + psp->objectName(), 1);
    psp_ = nullptr;
    classePSP_.clear();
}

void TPixCDLoc::VerificarPSPAtribuido()
{
    // DispararExcecao does not return, so callers may use psp_ without a further check.
    if (!psp_)
        DispararExcecao(EPkPixException(QStringLiteral("Componente PkPSP não atribuido")));
}

QString TPixCDLoc::GerarQRCodeEstatico(Currency Valor, const QString& infoAdicional, const QString& TxId)
{
    VerificarPSPAtribuido();
    return GerarQRCodeEstatico(psp_->ChavePIX(), Valor, infoAdicional, TxId);
}

void TPixCDLoc::RegistrarLog(const QString& ALinha, quint8 aNivelLog)
{
    // Starts false, so a callback that leaves it alone lets the line go on to the file.
    bool tratado = false;
    if (QuandoGravarLog)
        QuandoGravarLog(ALinha, tratado);
    // The level filters the file only: with NivelLog 1, a line of level 3 still reaches
    // QuandoGravarLog but is not written.
    if (!tratado && nivelLog_ >= aNivelLog)
        GravarLogArquivo(ALinha);
}

void TPixCDLoc::GravarLogArquivo(const QString& ALinha)
{
    if (arqLog_.isEmpty())
        return;
    const QString linha = fmt::formatDateTime(QStringLiteral("dd/mm/yy hh:nn:ss:zzz"), ui::LibraryApp::instance().now())
        + QStringLiteral(" - ") + ALinha + kCRLF;
    // It holds payers' names and documents: a new log is readable by its owner alone, and a link or another
    // account's file at its name is never written to.
    QFile arquivo;
    // An empty result means the file was not opened, and the line is dropped. The file is opened
    // for each line and closed when arquivo goes out of scope.
    if (!files::openForWriting(arquivo, arqLog_, files::IfExists::AppendOwn).isEmpty())
        arquivo.write(linha.toUtf8());
}

void TPixCDLoc::DispararExcecao(const EPkPixException& e)
{
    // Logged first, because raise() leaves by exception; the [[noreturn]] declaration depends on
    // that.
    RegistrarLog(e.ClassName() + QStringLiteral(": ") + e.message(), 1);
    e.raise();
}

QString TPixCDLoc::problemasRecebedor() const
{
    // Stays empty when nothing is missing, which callers take as permission to go on. Each problem
    // ends its own line, so they can append theirs directly.
    QString problemas;
    if (recebedor_.Nome().isEmpty())
        problemas += QStringLiteral("Nome do Recebedor não informado") + kCRLF;
    if (recebedor_.Cidade().isEmpty())
        problemas += QStringLiteral("Cidade do Recebedor não informada") + kCRLF;
    return problemas;
}

QString TPixCDLoc::GerarQRCodeEstatico(const QString& ChavePix, Currency Valor, const QString& infoAdicional,
                                       const QString& TxId)
{
    RegistrarLog(QStringLiteral("GerarQRCodeEstatico( ") + Valor.toPlainString() + QStringLiteral(", ") + ChavePix
                     + QStringLiteral(", ") + infoAdicional + QStringLiteral(", ") + TxId + QStringLiteral(" )"),
                 1);
    QString problemas = problemasRecebedor();
    if (ChavePix.isEmpty())
        problemas += QStringLiteral("Chave Pix não informada") + kCRLF;
    // Not an alternative to the test above: an empty key goes through DetectarTipoChave too.
    if (DetectarTipoChave(ChavePix) == tchNenhuma)
        problemas += QStringLiteral("Chave Pix inválida") + kCRLF;
    if (!problemas.isEmpty())
        DispararExcecao(EPkPixException(problemas));

    TPkPIXQRCodeEstatico qr;
    qr.Clear();
    qr.setMerchantName(recebedor_.Nome());
    qr.setMerchantCity(recebedor_.Cidade());
    qr.setPostalCode(recebedor_.CEP());
    qr.setPixKey(ChavePix);
    // This setter and setTxId make their own checks, and what they raise goes straight to the
    // caller without passing through DispararExcecao.
    qr.setTransactionAmount(Valor);
    qr.setAdditionalInfo(infoAdicional);
    // Passed even when empty, which the code object takes as "***".
    qr.setTxId(TxId);
    const QString resultado = qr.AsString();
    RegistrarLog(QStringLiteral("   ") + resultado, 1);
    return resultado;
}

QString TPixCDLoc::GerarQRCodeDinamico(const QString& Location, const QString& TxID, Currency Valor)
{
    QString linha = QStringLiteral("GerarQRCodeDinamico( ") + Location;
    if (!TxID.isEmpty())
        linha += QStringLiteral(", ") + TxID;
    if (Valor > Currency())
        linha += QStringLiteral(", ") + Valor.toPlainString();
    RegistrarLog(linha + QStringLiteral(" )"), 1);
    QString problemas = problemasRecebedor();
    // A location made only of blanks counts as missing.
    if (Location.trimmed().isEmpty())
        problemas += QStringLiteral("Location não informada") + kCRLF;
    if (!problemas.isEmpty())
        DispararExcecao(EPkPixException(problemas));

    TPkPIXQRCodeDinamico qr;
    qr.Clear();
    qr.setMerchantName(recebedor_.Nome());
    qr.setMerchantCity(recebedor_.Cidade());
    qr.setPostalCode(recebedor_.CEP());
    qr.setURL(Location);
    if (!TxID.isEmpty())
        qr.setTxId(TxID);
    // Compares with != where the log line above uses >: a negative amount has to reach
    // setTransactionAmount, which refuses it, rather than be silently left out of the code.
    if (Valor != Currency())
        qr.setTransactionAmount(Valor);
    const QString resultado = qr.AsString();
    RegistrarLog(QStringLiteral("   ") + resultado, 1);
    return resultado;
}

}  // namespace zorla
