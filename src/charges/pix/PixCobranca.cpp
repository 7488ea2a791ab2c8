/*
 * Converts the charge objects to the PIX API's JSON and back. AsJSON hands an empty ordered object
 * to the class's escrever, which adds members in the order they must appear; setAsJSON parses the
 * text and lets the class's ler fill a fresh object, assigned to the target only once the whole
 * read has succeeded. The classes only choose which members they carry, while the LeitorCobranca
 * helpers hold the format of each one, what counts as not set and the default for an absent
 * member. A member added to a class therefore belongs in both its escrever and its ler.
 */
#include "charges/pix/PixCobranca.h"

#include "charges/pix/PixJson.h"

#include <QRegularExpression>

#include <limits>
#include <optional>

namespace zorla {

using namespace pixjson;
using nlohmann::json;
using nlohmann::ordered_json;

// Gives an empty text for stcNENHUM. LeitorCobranca::status searches these same texts when
// reading, so the spelling of each status lives only here.
QString StatusCobrancaParaTexto(TPkPIXStatusCobranca status)
{
    switch (status) {
    case stcATIVA:
        return QStringLiteral("ATIVA");
    case stcCONCLUIDA:
        return QStringLiteral("CONCLUIDA");
    case stcREMOVIDA_PELO_USUARIO_RECEBEDOR:
        return QStringLiteral("REMOVIDA_PELO_USUARIO_RECEBEDOR");
    case stcREMOVIDA_PELO_PSP:
        return QStringLiteral("REMOVIDA_PELO_PSP");
    case stcNENHUM:
        break;
    }
    return {};
}

QString MoedaParaTexto(Currency valor)
{
    const std::int64_t c = valor.centavos();
    // The sign is dropped in unsigned arithmetic because negating the lowest 64-bit value would
    // overflow as a signed one. For -1050 cents a is 1050, which prints as "-10.50".
    const std::uint64_t a = c < 0 ? std::uint64_t(0) - std::uint64_t(c) : std::uint64_t(c);
    // The cents are padded to two digits, so 5 cents give "0.05" and not "0.5".
    return QStringLiteral("%1%2.%3")
        .arg(c < 0 ? QStringLiteral("-") : QString())
        .arg(a / 100)
        .arg(int(a % 100), 2, 10, QLatin1Char('0'));
}

// Reading and writing the members the schemas share.
struct LeitorCobranca {
    // Returns padrao when the member has no value. A number that does not fit an int raises
    // JsonError instead of being cut: 2147483648 is refused, 2147483647 is kept.
    static int inteiro32(const json& o, const char* nome, int padrao)
    {
        const std::optional<qint64> v = inteiro(o, nome);
        if (!v)
            return padrao;
        if (*v < std::numeric_limits<int>::min() || *v > std::numeric_limits<int>::max())
            throw JsonError(QStringLiteral("o membro \"%1\" está fora da faixa").arg(QString::fromUtf8(nome)));
        return int(*v);
    }

    // Absent and null both give nullptr, which callers treat as not given; any other non-object
    // raises JsonError. The pointer refers into o, so it may be used only while o lives.
    static const json* objetoMembro(const json& o, const char* nome)
    {
        const auto it = o.find(nome);
        if (it == o.end() || it->is_null())
            return nullptr;
        if (!it->is_object())
            throw JsonError(QStringLiteral("o membro \"%1\" não é um objeto").arg(QString::fromUtf8(nome)));
        return &*it;
    }

    static Currency moeda(const QString& texto, const char* nome)
    {
        // The pattern takes no sign, so negative amounts are refused, as are "10." and ".50". With
        // the four-decimal scale, 14 whole digits stay below 10^18 and fit in 64 bits.
        static const QRegularExpression forma(QStringLiteral("^(\\d{1,14})(?:\\.(\\d{1,2}))?$"));
        const QRegularExpressionMatch m = forma.match(texto);
        if (!m.hasMatch())
            throw JsonError(QStringLiteral("valor inválido no membro \"%1\"").arg(QString::fromUtf8(nome)));
        const qint64 inteiros = m.captured(1).toLongLong();
        // Brings the decimals to four digits by padding on the right. For "10.5" that is "5000",
        // for "10.05" it is "0500", and with no decimals "000" counts as 0.
        const qint64 decimais = (m.captured(2) + QStringLiteral("000")).left(4).toLongLong();
        return Currency::deUnidades(inteiros * Currency::kEscala + decimais);
    }

    // Reads the amount from a member of o; when there is none the result is a zero Currency, so
    // absent and "0.00" cannot be told apart afterwards.
    static Currency moeda(const json& o, const char* nome)
    {
        const std::optional<QString> t = texto(o, nome);
        return t ? moeda(*t, nome) : Currency();
    }

    static QDate data(const QString& t)
    {
        static const QRegularExpression forma(QStringLiteral("^\\d{4}-\\d{2}-\\d{2}$"));
        // The pattern insists on the digit counts and fromString on a real calendar day:
        // "2024-2-1" fails the first, "2024-02-30" passes it and fails the second. Both end in the
        // JsonError below.
        const QDate d = forma.match(t).hasMatch() ? QDate::fromString(t, QStringLiteral("yyyy-MM-dd")) : QDate();
        if (!d.isValid())
            throw JsonError(QStringLiteral("data fora do formato AAAA-MM-DD"));
        return d;
    }

    static QString escreverData(const QDate& d) { return d.toString(QStringLiteral("yyyy-MM-dd")); }

    static TPkPIXStatusCobranca status(const json& o)
    {
        const std::optional<QString> t = texto(o, "status");
        if (!t)
            return stcNENHUM;
        // A status added to the enum must also join this list, or its text will read as stcNENHUM.
        for (TPkPIXStatusCobranca s :
             {stcATIVA, stcCONCLUIDA, stcREMOVIDA_PELO_USUARIO_RECEBEDOR, stcREMOVIDA_PELO_PSP})
            if (*t == StatusCobrancaParaTexto(s))
                return s;
        return stcNENHUM;  // a status the API adds later
    }

    // Since stcNENHUM is left out, a status that was not recognised on reading does not come back
    // when the object is written again.
    static void escreverStatus(ordered_json& o, TPkPIXStatusCobranca s)
    {
        if (s != stcNENHUM)
            o["status"] = utf8(StatusCobrancaParaTexto(s));
    }

    // calendario
    static void escreverCalendario(ordered_json& o, const TPkPIXCalendario& c)
    {
        // Built aside and attached only if something went in, so an empty "calendario" object is
        // never written.
        ordered_json j = ordered_json::object();
        if (c.criacao.isValid())
            j["criacao"] = utf8(escreverDataHora(c.criacao));
        if (c.expiracao != 0)
            j["expiracao"] = c.expiracao;
        if (c.dataDeVencimento.isValid())
            j["dataDeVencimento"] = utf8(escreverData(c.dataDeVencimento));
        // Zero is a real value here and is written, unlike for expiracao, where 0 means not given.
        if (c.validadeAposVencimento >= 0)
            j["validadeAposVencimento"] = c.validadeAposVencimento;
        if (!j.empty())
            o["calendario"] = j;
    }

    static TPkPIXCalendario calendario(const json& o)
    {
        TPkPIXCalendario c;
        const json* j = objetoMembro(o, "calendario");
        if (!j)
            return c;
        if (const std::optional<QString> t = texto(*j, "criacao"))
            c.criacao = lerDataHora(*t);
        c.expiracao = inteiro32(*j, "expiracao", 0);
        if (const std::optional<QString> t = texto(*j, "dataDeVencimento"))
            c.dataDeVencimento = data(*t);
        c.validadeAposVencimento = inteiro32(*j, "validadeAposVencimento", -1);
        // Any negative number becomes the one marker for not given, so two calendars that would
        // write the same text also compare equal.
        if (c.validadeAposVencimento < 0)
            c.validadeAposVencimento = -1;
        return c;
    }

    // devedor
    static void escreverDevedor(ordered_json& o, const TPkPIXDevedor& d)
    {
        if (d.IsEmpty())
            return;
        ordered_json j = ordered_json::object();
        if (!d.cpf_.isEmpty())
            j["cpf"] = utf8(d.cpf_);
        if (!d.cnpj_.isEmpty())
            j["cnpj"] = utf8(d.cnpj_);
        if (!d.nome_.isEmpty())
            j["nome"] = utf8(d.nome_);
        o["devedor"] = j;
    }

    static TPkPIXDevedor devedor(const json& o)
    {
        TPkPIXDevedor d;
        const json* j = objetoMembro(o, "devedor");
        if (!j)
            return d;
        // The texts go straight into the payer's fields; an absent one becomes empty.
        d.cpf_ = texto(*j, "cpf").value_or(QString());
        d.cnpj_ = texto(*j, "cnpj").value_or(QString());
        d.nome_ = texto(*j, "nome").value_or(QString());
        return d;
    }

    // fine, interest, discount
    static void escreverModalidade(ordered_json& o, const char* nome, const TPkPIXModalidadeValor& m)
    {
        // Only a zero mode together with a zero amount counts as not set. Once either is given
        // both members are written, so mode 2 with no amount gives "valorPerc": "0.00".
        if (m.IsEmpty())
            return;
        ordered_json j = ordered_json::object();
        j["modalidade"] = m.modalidade;
        j["valorPerc"] = utf8(MoedaParaTexto(m.valorPerc));
        o[nome] = j;
    }

    // Reads the mode and amount from the object itself; the overload below first finds that object
    // by name in its parent. The discount reuses this one because its object holds the same two
    // members beside its list.
    static TPkPIXModalidadeValor modalidade(const json& j)
    {
        TPkPIXModalidadeValor m;
        m.modalidade = inteiro32(j, "modalidade", 0);
        m.valorPerc = moeda(j, "valorPerc");
        return m;
    }

    static TPkPIXModalidadeValor modalidade(const json& o, const char* nome)
    {
        const json* j = objetoMembro(o, nome);
        return j ? modalidade(*j) : TPkPIXModalidadeValor();
    }

    static void escreverDesconto(ordered_json& o, const TPkPIXDesconto& d)
    {
        if (d.IsEmpty())
            return;
        ordered_json j = ordered_json::object();
        j["modalidade"] = d.modalidade;
        if (!d.descontosDataFixa.isEmpty()) {
            ordered_json lista = ordered_json::array();
            for (const TPkPIXDescontoDataFixa& f : d.descontosDataFixa) {
                ordered_json item = ordered_json::object();
                // A discount without a valid date still goes out, with its amount alone.
                if (f.data.isValid())
                    item["data"] = utf8(escreverData(f.data));
                item["valorPerc"] = utf8(MoedaParaTexto(f.valorPerc));
                lista.push_back(item);
            }
            j["descontoDataFixa"] = lista;
        }
        // With a list, the general amount is written only when it is not zero; without one it is
        // always written, so a discount that has just a mode still carries "valorPerc": "0.00".
        if (d.descontosDataFixa.isEmpty() || d.valorPerc != Currency())
            j["valorPerc"] = utf8(MoedaParaTexto(d.valorPerc));
        o["desconto"] = j;
    }

    static TPkPIXDesconto desconto(const json& o)
    {
        TPkPIXDesconto d;
        const json* j = objetoMembro(o, "desconto");
        if (!j)
            return d;
        // Assigns the base part only, mode and amount; the list stays empty until the loop below
        // fills it.
        static_cast<TPkPIXModalidadeValor&>(d) = modalidade(*j);
        // The qualifier is needed: the new variable lista already hides the function of that name
        // inside its own initialiser.
        if (const json* lista = pixjson::lista(*j, "descontoDataFixa")) {
            for (const json& item : *lista) {
                if (!item.is_object())
                    throw JsonError(QStringLiteral("um item de \"descontoDataFixa\" não é um objeto"));
                TPkPIXDescontoDataFixa f;
                if (const std::optional<QString> t = texto(item, "data"))
                    f.data = data(*t);
                f.valorPerc = moeda(item, "valorPerc");
                d.descontosDataFixa << f;
            }
        }
        return d;
    }

    // valor
    static void escreverValorCob(ordered_json& o, const TPkPIXCobValor& v, bool sempre)
    {
        // Requests pass sempre as true, so a zero charge still sends "original": "0.00". Answers
        // pass false and leave out a valor equal to the default one.
        if (!sempre && v == TPkPIXCobValor())
            return;
        ordered_json j = ordered_json::object();
        j["original"] = utf8(MoedaParaTexto(v.original));
        // The flag travels as 0 or 1. Reading takes any non-zero number as true, so a 2 would be
        // written back as 1.
        j["modalidadeAlteracao"] = v.modalidadeAlteracao ? 1 : 0;
        o["valor"] = j;
    }

    static TPkPIXCobValor valorCob(const json& o)
    {
        TPkPIXCobValor v;
        const json* j = objetoMembro(o, "valor");
        if (!j)
            return v;
        v.original = moeda(*j, "original");
        v.modalidadeAlteracao = inteiro32(*j, "modalidadeAlteracao", 0) != 0;
        return v;
    }

    // With originalSempre the object always has at least "original". Without it a zero original is
    // left out, and "valor" itself disappears when fine, interest and discount are unset too.
    static void escreverValorCobV(ordered_json& o, const TPkPIXCobVValor& v, bool originalSempre)
    {
        ordered_json j = ordered_json::object();
        if (originalSempre || v.original != Currency())
            j["original"] = utf8(MoedaParaTexto(v.original));
        escreverModalidade(j, "multa", v.multa);
        escreverModalidade(j, "juros", v.juros);
        escreverDesconto(j, v.desconto);
        if (!j.empty())
            o["valor"] = j;
    }

    static TPkPIXCobVValor valorCobV(const json& o)
    {
        TPkPIXCobVValor v;
        const json* j = objetoMembro(o, "valor");
        if (!j)
            return v;
        // An absent original reads as zero, which is also what the writer treats as not set when
        // originalSempre is false.
        v.original = moeda(*j, "original");
        v.multa = modalidade(*j, "multa");
        v.juros = modalidade(*j, "juros");
        v.desconto = desconto(*j);
        return v;
    }

    // loc, in an answer
    static void escreverLoc(ordered_json& o, const TPkPIXCobLoc& l)
    {
        // The same scheme as the calendar: unset members are skipped, an id of 0 among them, and
        // an empty loc is not attached.
        ordered_json j = ordered_json::object();
        if (l.id != 0)
            j["id"] = l.id;
        if (!l.location.isEmpty())
            j["location"] = utf8(l.location);
        if (l.tipoCob != tcoNenhuma)
            j["tipoCob"] = utf8(TipoCobrancaParaTexto(l.tipoCob));
        if (l.criacao.isValid())
            j["criacao"] = utf8(escreverDataHora(l.criacao));
        if (!j.empty())
            o["loc"] = j;
    }

    static TPkPIXCobLoc loc(const json& o)
    {
        TPkPIXCobLoc l;
        const json* j = objetoMembro(o, "loc");
        if (!j)
            return l;
        l.id = inteiro(*j, "id").value_or(0);
        l.location = texto(*j, "location").value_or(QString());
        // Stricter than the status: an unknown type raises JsonError, which abandons the read of
        // the whole charge. An absent one leaves tcoNenhuma.
        if (const std::optional<QString> t = texto(*j, "tipoCob")) {
            if (*t == QLatin1String("cob"))
                l.tipoCob = tcoCob;
            else if (*t == QLatin1String("cobv"))
                l.tipoCob = tcoCobV;
            else
                throw JsonError(QStringLiteral("tipo de cobrança desconhecido no membro \"tipoCob\""));
        }
        if (const std::optional<QString> t = texto(*j, "criacao"))
            l.criacao = lerDataHora(*t);
        return l;
    }

    // An empty text counts as not set, so no request can send an empty string to blank a member at
    // the bank.
    static void escreverTexto(ordered_json& o, const char* nome, const QString& valor)
    {
        if (!valor.isEmpty())
            o[nome] = utf8(valor);
    }

    // The members of an answer, in the API's order, around its valor.
    template <class C, class EscreverValor>
    static void escreverGerada(ordered_json& o, const C& c, EscreverValor escreverValor)
    {
        // The order of these calls is the order of the members in the text. C may be the immediate
        // or the due-date class, which share member names but no base holding them all, hence the
        // template.
        escreverCalendario(o, c.calendario);
        escreverTexto(o, "txid", c.txid);
        // Revision 0 is a valid number and is written; only negative values count as not given.
        if (c.revisao >= 0)
            o["revisao"] = c.revisao;
        escreverLoc(o, c.loc);
        escreverTexto(o, "location", c.location);
        escreverStatus(o, c.status);
        escreverDevedor(o, c.devedor);
        // The two kinds of charge hold different valor types, so the caller supplies the step that
        // writes it, run here to keep its place between devedor and chave.
        escreverValor(o);
        escreverTexto(o, "chave", c.chave);
        escreverTexto(o, "solicitacaoPagador", c.solicitacaoPagador);
        escreverTexto(o, "pixCopiaECola", c.pixCopiaECola);
    }

    template <class C>
    static void lerGerada(const json& o, C& c)
    {
        // Fills everything but valor, which the caller reads afterwards with the function for its
        // own type. Each member is assigned, absent ones with their default.
        c.calendario = calendario(o);
        c.txid = texto(o, "txid").value_or(QString());
        c.revisao = inteiro32(o, "revisao", -1);
        c.loc = loc(o);
        c.location = texto(o, "location").value_or(QString());
        c.status = status(o);
        c.devedor = devedor(o);
        c.chave = texto(o, "chave").value_or(QString());
        c.solicitacaoPagador = texto(o, "solicitacaoPagador").value_or(QString());
        c.pixCopiaECola = texto(o, "pixCopiaECola").value_or(QString());
    }

    static void escreverPix(ordered_json& o, const QList<TPkPIXPix>& lista)
    {
        // No payments means no "pix" member, so an answer with an empty array and one without the
        // member read, and write back, the same.
        if (lista.isEmpty())
            return;
        ordered_json a = ordered_json::array();
        for (const TPkPIXPix& p : lista) {
            ordered_json j = ordered_json::object();
            escreverTexto(j, "endToEndId", p.endToEndId);
            escreverTexto(j, "txid", p.txid);
            // Written even when zero, unlike the other members of a payment, which are skipped
            // when not set.
            j["valor"] = utf8(MoedaParaTexto(p.valor));
            if (p.horario.isValid())
                j["horario"] = utf8(escreverDataHora(p.horario));
            escreverTexto(j, "infoPagador", p.infoPagador);
            a.push_back(j);
        }
        o["pix"] = a;
    }

    static QList<TPkPIXPix> pix(const json& o)
    {
        QList<TPkPIXPix> r;
        const json* a = lista(o, "pix");
        if (!a)
            return r;
        for (const json& j : *a) {
            // One item of the wrong type fails the whole list; payments read before it are dropped
            // with r.
            if (!j.is_object())
                throw JsonError(QStringLiteral("um item de \"pix\" não é um objeto"));
            TPkPIXPix p;
            p.endToEndId = texto(j, "endToEndId").value_or(QString());
            p.txid = texto(j, "txid").value_or(QString());
            p.valor = moeda(j, "valor");
            if (const std::optional<QString> t = texto(j, "horario"))
                p.horario = lerDataHora(*t);
            p.infoPagador = texto(j, "infoPagador").value_or(QString());
            r << p;
        }
        return r;
    }

    // A text read into a new object of the schema's class, which replaces the target only when all of it read.
    template <class C>
    static void setAsJSON(C& alvo, const QByteArray& texto)
    {
        // Blank text is handled before parsing, since it is no JSON object and would raise
        // JsonError instead of emptying the target.
        if (texto.trimmed().isEmpty()) {
            alvo.Clear();
            return;
        }
        const json o = objeto(texto);
        // A JsonError thrown partway leaves only this local object half filled. Starting from
        // defaults also keeps old values of the target from mixing with the new ones.
        C lida;
        // The cast is about access: ler is protected in the derived classes, and this struct is a
        // friend of TPkPIXCobBase only. The call is virtual, so the ler of C still runs.
        static_cast<TPkPIXCobBase&>(lida).ler(o);
        alvo = lida;
    }
};

QString TPkPIXCobBase::AsJSON() const
{
    // Starts as an object because a default-constructed JSON value is null, which would not print
    // as "{}" when nothing is set.
    ordered_json o = ordered_json::object();
    escrever(o);
    return paraTexto(o);
}

// Immediate charge, requested.
void TPkPIXCobSolicitada::escrever(ordered_json& o) const
{
    LeitorCobranca::escreverCalendario(o, calendario);
    LeitorCobranca::escreverDevedor(o, devedor);
    // The true keeps valor in the request even for a default object: "original": "0.00" and
    // "modalidadeAlteracao": 0.
    LeitorCobranca::escreverValorCob(o, valor, true);
    LeitorCobranca::escreverTexto(o, "chave", chave);
    LeitorCobranca::escreverTexto(o, "solicitacaoPagador", solicitacaoPagador);
}

void TPkPIXCobSolicitada::ler(const json& o)
{
    // Takes only the members a request has; others in the text, such as txid or status, are
    // ignored.
    calendario = LeitorCobranca::calendario(o);
    devedor = LeitorCobranca::devedor(o);
    valor = LeitorCobranca::valorCob(o);
    chave = texto(o, "chave").value_or(QString());
    solicitacaoPagador = texto(o, "solicitacaoPagador").value_or(QString());
}

// The template takes C from the type of *this here, which is why each class defines its own
// setAsJSON rather than sharing one in the base.
void TPkPIXCobSolicitada::setAsJSON(const QByteArray& json) { LeitorCobranca::setAsJSON(*this, json); }

// Immediate charge, as created.
void TPkPIXCobGerada::escrever(ordered_json& o) const
{
    // The lambda runs before escreverGerada returns, so holding this is enough. The false leaves
    // out a valor that is still at its default.
    LeitorCobranca::escreverGerada(o, *this,
                                   [this](ordered_json& j) { LeitorCobranca::escreverValorCob(j, valor, false); });
}

void TPkPIXCobGerada::ler(const json& o)
{
    // The two steps together cover the class: lerGerada leaves valor alone.
    LeitorCobranca::lerGerada(o, *this);
    valor = LeitorCobranca::valorCob(o);
}

void TPkPIXCobGerada::setAsJSON(const QByteArray& json) { LeitorCobranca::setAsJSON(*this, json); }

// Immediate charge, as read.
void TPkPIXCobCompleta::escrever(ordered_json& o) const
{
    // The qualified call writes the created charge first, so "pix" lands after all its members.
    TPkPIXCobGerada::escrever(o);
    LeitorCobranca::escreverPix(o, pix);
}

void TPkPIXCobCompleta::ler(const json& o)
{
    // Reads the inherited members, then the payments. If the payments fail, the inherited ones go
    // too, because both were read into the temporary object of setAsJSON.
    TPkPIXCobGerada::ler(o);
    pix = LeitorCobranca::pix(o);
}

// Needed beside the inherited version, which would build a TPkPIXCobGerada and so never read
// "pix".
void TPkPIXCobCompleta::setAsJSON(const QByteArray& json) { LeitorCobranca::setAsJSON(*this, json); }

// Charge with a due date, requested.
void TPkPIXCobVSolicitada::escrever(ordered_json& o) const
{
    LeitorCobranca::escreverCalendario(o, calendario);
    LeitorCobranca::escreverDevedor(o, devedor);
    // With true the original amount is sent even at zero, while fine, interest and discount appear
    // only when set.
    LeitorCobranca::escreverValorCobV(o, valor, true);
    LeitorCobranca::escreverTexto(o, "chave", chave);
    LeitorCobranca::escreverTexto(o, "solicitacaoPagador", solicitacaoPagador);
}

void TPkPIXCobVSolicitada::ler(const json& o)
{
    calendario = LeitorCobranca::calendario(o);
    devedor = LeitorCobranca::devedor(o);
    // Reads valor with its fine, interest and discount; each one absent from the text stays at its
    // defaults.
    valor = LeitorCobranca::valorCobV(o);
    chave = texto(o, "chave").value_or(QString());
    solicitacaoPagador = texto(o, "solicitacaoPagador").value_or(QString());
}

void TPkPIXCobVSolicitada::setAsJSON(const QByteArray& json) { LeitorCobranca::setAsJSON(*this, json); }

// Charge with a due date, as created.
void TPkPIXCobVGerada::escrever(ordered_json& o) const
{
    // Shares the layout of the immediate charge and swaps in the due-date writer for valor; a zero
    // original is left out of it.
    LeitorCobranca::escreverGerada(o, *this,
                                   [this](ordered_json& j) { LeitorCobranca::escreverValorCobV(j, valor, false); });
}

void TPkPIXCobVGerada::ler(const json& o)
{
    // Must cover the same members as escrever above: the shared ones through lerGerada, then valor
    // in its due-date form.
    LeitorCobranca::lerGerada(o, *this);
    valor = LeitorCobranca::valorCobV(o);
}

void TPkPIXCobVGerada::setAsJSON(const QByteArray& json) { LeitorCobranca::setAsJSON(*this, json); }

// Charge with a due date, revised.
void TPkPIXCobVRevisada::escrever(ordered_json& o) const
{
    // Whatever is at its unset value stays out of the text, so an object with only status set to
    // stcREMOVIDA_PELO_USUARIO_RECEBEDOR writes just that one member.
    LeitorCobranca::escreverCalendario(o, calendario);
    LeitorCobranca::escreverDevedor(o, devedor);
    LeitorCobranca::escreverStatus(o, status);
    // The false keeps an untouched original out of the revision, where "0.00" would read as a new
    // amount. It also means a revision cannot express a change to zero.
    LeitorCobranca::escreverValorCobV(o, valor, false);
    LeitorCobranca::escreverTexto(o, "chave", chave);
    LeitorCobranca::escreverTexto(o, "solicitacaoPagador", solicitacaoPagador);
}

void TPkPIXCobVRevisada::ler(const json& o)
{
    // Members missing from the text end at their unset values, so writing the object again does
    // not add them to the revision.
    calendario = LeitorCobranca::calendario(o);
    devedor = LeitorCobranca::devedor(o);
    status = LeitorCobranca::status(o);
    valor = LeitorCobranca::valorCobV(o);
    chave = texto(o, "chave").value_or(QString());
    solicitacaoPagador = texto(o, "solicitacaoPagador").value_or(QString());
}

void TPkPIXCobVRevisada::setAsJSON(const QByteArray& json) { LeitorCobranca::setAsJSON(*this, json); }

}  // namespace zorla
