#pragma once
// The PIX component (TPixCDLoc): the receiver of the payments, the automation data, the HTTP proxy, the request
// time-out, the environment and the log, for the PSP that talks to the receiver's bank; and the BR Codes,
// built here without any network.
//
// The log: every line goes first to QuandoGravarLog, which may keep it out of the file by setting Tratado;
// otherwise a line of a level up to NivelLog is appended to ArqLOG (when set) as
//   "dd/mm/yy hh:nn:ss:zzz - text" CR LF
// with the application object's clock and the format settings' date and time separators, in UTF-8. A
// missing file is created (readable and writable by its owner alone: it holds payers' names and documents), a
// missing folder is not; a link or another account's file at the name is never written to
// (platform/files/PrivateFile.h, AppendOwn); a line that cannot be written is dropped without error.
// Levels: 1 the calls that build codes, every exception raised here and the PSP's link, 2 to 4 more detail of
// the PSP's requests.
//
// The component is linked to one PSP (charges/pix/PixCDPSP.h), which reads its time-out, proxy, environment
// and log level and logs through it. Either side may be written (setPSP here, TPixCDPSP::setPkPixCD there);
// each keeps the other in step, and only the linked object's destruction drops the link ("Removendo PSP").

#include "charges/pix/Currency.h"
#include "charges/pix/PkPixException.h"

#include <QObject>
#include <QString>

#include <functional>

namespace zorla {

class TPixCDPSP;

enum TPkPixCDAmbienteLoc { ambTeste, ambProducao, ambPreProducao };

// Sees each log line before the file; setting Tratado keeps it out of the file.
using TPkGravarLog = std::function<void(const QString& ALogLine, bool& Tratado)>;

// The receiver of the payments. Texts are normalised when written with a value other than the current one:
//   Nome, Cidade  trimmed, cut to their first 25 (Nome) or 15 (Cidade) characters, then plain ASCII
//                 (RemoverAcentos)
//   UF            trimmed; an empty one, one of the 27 states or "EX"; anything else raises EPkPixException
//                 "UF inválido: " and the value, and the former value stays
//   CEP           only its digits
//   CodCategoriaComerciante  the merchant category code, 0 or 100 to 9999; anything else raises
//                 EPkPixException "MCC fora da Faixa, 0100-9999" and the former value stays
// The BR Codes carry Nome, Cidade and CEP (never the category code); the PSP's certificate request also the UF.
class TPkPixRecebedor {
public:
    TPkPixRecebedor() = default;
    TPkPixRecebedor(const TPkPixRecebedor&) = delete;  // Assign leaves UF alone: copies go through it
    TPkPixRecebedor& operator=(const TPkPixRecebedor&) = delete;

    QString Nome() const { return nome_; }
    void setNome(const QString& value);
    QString Cidade() const { return cidade_; }
    void setCidade(const QString& value);
    QString UF() const { return uf_; }
    void setUF(const QString& value);
    QString CEP() const { return cep_; }
    void setCEP(const QString& value);
    int CodCategoriaComerciante() const { return codCategoriaComerciante_; }
    void setCodCategoriaComerciante(int value);

    // Empties Nome, Cidade and CEP and sets the category code to 0; UF stays.
    void Clear();
    // Copies Nome, Cidade, CEP and the category code as they are (already normalised); not UF.
    void Assign(const TPkPixRecebedor& source);

private:
    QString nome_;
    QString cidade_;
    QString uf_;
    QString cep_;
    int codCategoriaComerciante_ = 0;
};

// Who made the software that issues the charges; stored as written.
class TPkPixDadosAutomacao {
public:
    QString NomeSoftwareHouse;
    QString CNPJSoftwareHouse;
    QString NomeAplicacao;
    QString VersaoAplicacao;

    void Clear() { *this = TPkPixDadosAutomacao(); }
    void Assign(const TPkPixDadosAutomacao& source) { *this = source; }
};

// The HTTP proxy the PSP goes through (an empty host: none); stored as written.
class TPkHttpProxy {
public:
    QString Host;
    QString Port;
    QString User;
    QString Pass;

    void Clear() { *this = TPkHttpProxy(); }
    void Assign(const TPkHttpProxy& source) { *this = source; }
};

class TPixCDLoc : public QObject {
    Q_OBJECT
public:
    explicit TPixCDLoc(QObject* owner = nullptr, const QString& name = {});
    ~TPixCDLoc() override;

    // The owned settings objects; writing one copies the given object's values into the owned one (Assign).
    TPkPixRecebedor& Recebedor() { return recebedor_; }
    const TPkPixRecebedor& Recebedor() const { return recebedor_; }
    void setRecebedor(const TPkPixRecebedor& value) { recebedor_.Assign(value); }
    TPkPixDadosAutomacao& DadosAutomacao() { return dadosAutomacao_; }
    const TPkPixDadosAutomacao& DadosAutomacao() const { return dadosAutomacao_; }
    void setDadosAutomacao(const TPkPixDadosAutomacao& value) { dadosAutomacao_.Assign(value); }
    TPkHttpProxy& Proxy() { return proxy_; }
    const TPkHttpProxy& Proxy() const { return proxy_; }
    void setProxy(const TPkHttpProxy& value) { proxy_.Assign(value); }

    int TimeOut() const { return timeOut_; }  // milliseconds; 0 leaves the HTTP client's own
    void setTimeOut(int value) { timeOut_ = value; }
    TPkPixCDAmbienteLoc Ambiente() const { return ambiente_; }
    void setAmbiente(TPkPixCDAmbienteLoc value) { ambiente_ = value; }
    QString ArqLOG() const { return arqLog_; }  // empty: no log file
    void setArqLOG(const QString& value) { arqLog_ = value; }
    quint8 NivelLog() const { return nivelLog_; }
    void setNivelLog(quint8 value) { nivelLog_ = value; }

    TPkGravarLog QuandoGravarLog;

    // The linked PSP. Writing another one logs "Atribuindo PSP: " with its class name and ", Nome: " and its
    // name (or "Atribuindo PSP: Nil"), unlinks the former PSP and links the new one from its side too.
    TPixCDPSP* PSP() const { return psp_; }
    void setPSP(TPixCDPSP* value);

    // The log entry point of the component and its PSP.
    void RegistrarLog(const QString& ALinha, quint8 aNivelLog = 1);

    // A static BR Code for the key: the receiver's Nome, Cidade and CEP, the amount (none when 0), the
    // additional information and the transaction id ("***" without one). A missing receiver name or city,
    // an empty key and a key that is no PIX key are gathered into one EPkPixException, a line each, every
    // line ended by CR LF; it is logged before it is raised.
    QString GerarQRCodeEstatico(const QString& ChavePix, Currency Valor, const QString& infoAdicional = {},
                                const QString& TxId = {});
    // The same with the linked PSP's ChavePIX; without a PSP, EPkPixException "Componente PkPSP não
    // atribuido", logged first.
    QString GerarQRCodeEstatico(Currency Valor, const QString& infoAdicional = {}, const QString& TxId = {});
    // A dynamic BR Code for a payment location; the transaction id and the amount only when given (the
    // amount when it is not 0). A missing receiver name or city raises as above, and so does an empty
    // location ("Location não informada"): a code without its URL names nothing to pay.
    QString GerarQRCodeDinamico(const QString& Location, const QString& TxID = {}, Currency Valor = {});

private:
    friend class TPixCDPSP;

    // Logs the exception's class name and message at level 1, then raises it.
    [[noreturn]] void DispararExcecao(const EPkPixException& e);
    void VerificarPSPAtribuido();
    // The linked PSP is being destroyed.
    void PSPDestruido(TPixCDPSP* psp);
    void GravarLogArquivo(const QString& ALinha);
    QString problemasRecebedor() const;

    TPkPixRecebedor recebedor_;
    TPkPixDadosAutomacao dadosAutomacao_;
    TPkHttpProxy proxy_;
    int timeOut_ = 90000;
    TPkPixCDAmbienteLoc ambiente_ = ambTeste;
    QString arqLog_;
    quint8 nivelLog_ = 1;
    TPixCDPSP* psp_ = nullptr;
    QString classePSP_;  // the linked PSP's class name, still known while it is destroyed
};

}  // namespace zorla

// The rest of the unit: the PSP and its endpoints.
#include "charges/pix/PixCDPSP.h"
#include "charges/pix/PixEndPoint.h"
