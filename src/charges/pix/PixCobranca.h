#pragma once
// The PIX API's charge schemas: immediate charges (cob) and charges with a due date (cobv).
//
//   TPkPIXCobSolicitada   what PUT /cob/{txid} sends
//   TPkPIXCobGerada       what it answers (201), a TPkPIXCobCompleta without payments
//   TPkPIXCobCompleta     what GET /cob/{txid} answers (200): the charge with the payments received ("pix")
//   TPkPIXCobVSolicitada  what PUT /cobv/{txid} sends
//   TPkPIXCobVGerada      what it answers (201)
//   TPkPIXCobVRevisada    what PATCH /cobv/{txid} sends: the members to change, the status among them
//
// The members keep the names of the PIX API, and so does the JSON; the one exception is the list of
// fixed-date discounts, descontosDataFixa here and "descontoDataFixa" on the wire. On the wire:
//   money and percentages  strings with two decimals and a point ("10.50"): the four-decimal value rounded to
//                          the cent, a half away from zero; read from up to 14 digits with an optional point and
//                          one or two decimals
//   dates                  "YYYY-MM-DD" (dataDeVencimento, the discounts' data)
//   times                  RFC 3339 (criacao, the payments' horario), read into the workstation's local time
//                          and kept as readings (charges/pix/PixJson.h)
//   status                 "ATIVA", "CONCLUIDA", "REMOVIDA_PELO_USUARIO_RECEBEDOR", "REMOVIDA_PELO_PSP"; a
//                          status the API may add later reads as stcNENHUM
//   modes (modalidade)     integers as given: a code outside the API's table goes out as it stands
// AsJSON writes the members that are set, in the order the API lists them, "{}" when none is; a request's
// valor.original is always written, and so is the immediate charge request's modalidadeAlteracao. Reading (setAsJSON) follows PixJson.h: a text that is not a JSON object,
// or a known member of another type or form, raises JsonError and leaves the object as it was; an empty text
// (blanks only) empties it; unknown members are ignored.
//
// The payer (devedor) is TPkPIXDevedor (PixDevedor.h). Reading an answer takes the bank's values as they are.

#include "charges/Valores.h"
#include "charges/pix/JsonError.h"
#include "charges/pix/PixDevedor.h"
#include "charges/pix/PixLocation.h"
#include "charges/pix/StatusCobranca.h"

#include <nlohmann/json_fwd.hpp>

#include <QByteArray>
#include <QDate>
#include <QDateTime>
#include <QList>
#include <QString>

namespace zorla {

QString StatusCobrancaParaTexto(TPkPIXStatusCobranca status);
// Money as the API writes it: "10.50", "-3.00".
QString MoedaParaTexto(Currency valor);

struct TPkPIXCalendario {
    QDateTime criacao;                // answers only; a local reading, invalid: none
    int expiracao = 0;                // cob: seconds after criacao; 0: not given
    QDate dataDeVencimento;           // cobv; invalid: none
    int validadeAposVencimento = -1;  // cobv: days payable after the due date; -1: not given

    bool operator==(const TPkPIXCalendario&) const = default;
};

// A fine, an interest or a discount: its mode and its amount or percentage.
struct TPkPIXModalidadeValor {
    int modalidade = 0;
    Currency valorPerc;

    bool IsEmpty() const { return modalidade == 0 && valorPerc == Currency(); }
    bool operator==(const TPkPIXModalidadeValor&) const = default;
};

struct TPkPIXDescontoDataFixa {
    QDate data;
    Currency valorPerc;

    bool operator==(const TPkPIXDescontoDataFixa&) const = default;
};

struct TPkPIXDesconto : TPkPIXModalidadeValor {
    QList<TPkPIXDescontoDataFixa> descontosDataFixa;  // "descontoDataFixa" on the wire

    bool IsEmpty() const { return TPkPIXModalidadeValor::IsEmpty() && descontosDataFixa.isEmpty(); }
    bool operator==(const TPkPIXDesconto&) const = default;
};

struct TPkPIXCobValor {
    Currency original;
    bool modalidadeAlteracao = false;  // the payer may change the amount

    bool operator==(const TPkPIXCobValor&) const = default;
};

struct TPkPIXCobVValor {
    Currency original;
    TPkPIXModalidadeValor multa;
    TPkPIXModalidadeValor juros;
    TPkPIXDesconto desconto;

    bool operator==(const TPkPIXCobVValor&) const = default;
};

// The location of a charge as the bank answers it (id 0: none).
struct TPkPIXCobLoc {
    qint64 id = 0;
    QString location;
    TPkPIXTipoCobranca tipoCob = tcoNenhuma;
    QDateTime criacao;

    bool operator==(const TPkPIXCobLoc&) const = default;
};

// A payment received for a charge.
struct TPkPIXPix {
    QString endToEndId;
    QString txid;
    Currency valor;
    QDateTime horario;  // a local reading
    QString infoPagador;

    bool operator==(const TPkPIXPix&) const = default;
};

// What every charge schema holds; each one writes and reads its own members of these.
class TPkPIXCobBase {
public:
    virtual ~TPkPIXCobBase() = default;

    TPkPIXCalendario calendario;
    TPkPIXDevedor devedor;
    QString chave;
    QString solicitacaoPagador;

    virtual void Clear() = 0;
    QString AsJSON() const;

protected:
    TPkPIXCobBase() = default;
    TPkPIXCobBase(const TPkPIXCobBase&) = default;
    TPkPIXCobBase& operator=(const TPkPIXCobBase&) = default;

    friend struct LeitorCobranca;
    virtual void escrever(nlohmann::ordered_json& o) const = 0;
    virtual void ler(const nlohmann::json& o) = 0;  // may raise JsonError
};

class TPkPIXCobSolicitada : public TPkPIXCobBase {
public:
    TPkPIXCobValor valor;

    void Clear() override { *this = TPkPIXCobSolicitada(); }
    void setAsJSON(const QByteArray& json);

protected:
    void escrever(nlohmann::ordered_json& o) const override;
    void ler(const nlohmann::json& o) override;
};

class TPkPIXCobGerada : public TPkPIXCobBase {
public:
    QString txid;
    int revisao = -1;  // -1: not given
    TPkPIXCobLoc loc;
    QString location;
    TPkPIXStatusCobranca status = stcNENHUM;
    TPkPIXCobValor valor;
    QString pixCopiaECola;

    void Clear() override { *this = TPkPIXCobGerada(); }
    void setAsJSON(const QByteArray& json);

protected:
    void escrever(nlohmann::ordered_json& o) const override;
    void ler(const nlohmann::json& o) override;
};

class TPkPIXCobCompleta : public TPkPIXCobGerada {
public:
    QList<TPkPIXPix> pix;

    void Clear() override { *this = TPkPIXCobCompleta(); }
    void setAsJSON(const QByteArray& json);
    // Copies another complete charge, every member.
    void Assign(const TPkPIXCobCompleta& source) { *this = source; }

protected:
    void escrever(nlohmann::ordered_json& o) const override;
    void ler(const nlohmann::json& o) override;
};

class TPkPIXCobVSolicitada : public TPkPIXCobBase {
public:
    TPkPIXCobVValor valor;

    void Clear() override { *this = TPkPIXCobVSolicitada(); }
    void setAsJSON(const QByteArray& json);

protected:
    void escrever(nlohmann::ordered_json& o) const override;
    void ler(const nlohmann::json& o) override;
};

class TPkPIXCobVGerada : public TPkPIXCobBase {
public:
    QString txid;
    int revisao = -1;  // -1: not given
    TPkPIXCobLoc loc;
    QString location;
    TPkPIXStatusCobranca status = stcNENHUM;
    TPkPIXCobVValor valor;
    QString pixCopiaECola;

    void Clear() override { *this = TPkPIXCobVGerada(); }
    void setAsJSON(const QByteArray& json);

protected:
    void escrever(nlohmann::ordered_json& o) const override;
    void ler(const nlohmann::json& o) override;
};

// A revision writes only what it changes: the members set, valor.original only when not 0.
class TPkPIXCobVRevisada : public TPkPIXCobBase {
public:
    TPkPIXStatusCobranca status = stcNENHUM;
    TPkPIXCobVValor valor;

    void Clear() override { *this = TPkPIXCobVRevisada(); }
    void setAsJSON(const QByteArray& json);

protected:
    void escrever(nlohmann::ordered_json& o) const override;
    void ler(const nlohmann::json& o) override;
};

}  // namespace zorla
