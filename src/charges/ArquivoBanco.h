#pragma once
// What the bank modules' remittance and return files share, whatever their record length (CNAB 400 of 341,
// CNAB 240 of 104): a record written field by field at its 1-based positions, a record read field by field
// with the error "Linha <n> do arquivo <name>: <what>", the amounts, dates and inscriptions as the layouts
// write them, and the tables of occurrence codes.

#include "charges/CamposBanco.h"
#include "charges/bkBancos.h"
#include "charges/bkCobranca.h"
#include "platform/Error.h"

#include <QDate>
#include <QString>
#include <QStringView>
#include <QTime>

#include <algorithm>
#include <cstdint>
#include <span>
#include <stdexcept>

namespace zorla::arquivos {

// ---- Occurrences ----------------------------------------------------------------------------------------

struct CodigoOcorrencia {
    TTipoOcorrencia tipo;
    const char* codigo;
};

// The bank's code of a remittance occurrence; raises "A ocorrência <name> não tem código de remessa no
// banco <bank>" when its table has none.
inline const char* codigoRemessa(std::span<const CodigoOcorrencia> tabela, TTipoOcorrencia tipo, const char* banco)
{
    for (const CodigoOcorrencia& c : tabela)
        if (c.tipo == tipo)
            return c.codigo;
    throw Error(QStringLiteral("A ocorrência %1 não tem código de remessa no banco %2")
                    .arg(NomeTipoOcorrencia(tipo), QLatin1String(banco)));
}

// The occurrence a return's code means; toRetornoOutrasOcorrencias for a code the table does not have.
inline TTipoOcorrencia ocorrenciaRetorno(std::span<const CodigoOcorrencia> tabela, QStringView codigo)
{
    for (const CodigoOcorrencia& c : tabela)
        if (codigo == QLatin1String(c.codigo))
            return c.tipo;
    return toRetornoOutrasOcorrencias;
}

// ---- Writing fields -------------------------------------------------------------------------------------

// A record of blanks whose fields are written at their positions (1-based), in place.
class Registro {
public:
    explicit Registro(int tamanho) : tamanho_(tamanho), linha_(tamanho, u' '), dados_(linha_.data()) {}
    // The text, exactly tamanho characters.
    void por(int posicao, int tamanho, const QString& texto)
    {
        lugar(posicao, tamanho, texto.size());
        std::copy(texto.cbegin(), texto.cend(), dados_ + (posicao - 1));
    }
    // The text as AjustarTexto makes it: aligned left, blank-filled, cut to the width.
    void porTexto(int posicao, int tamanho, const QString& texto)
    {
        por(posicao, tamanho, AjustarTexto(texto, tamanho, true, u' '));
    }
    void porLiteral(int posicao, const char* texto)
    {
        const int n = int(qstrlen(texto));
        lugar(posicao, n, n);
        for (int i = 0; i < n; ++i)
            dados_[posicao - 1 + i] = QLatin1Char(texto[i]);
    }
    // A number of at most tamanho digits, zero-filled on the left.
    void porNumero(int posicao, int tamanho, qint64 n)
    {
        lugar(posicao, tamanho, tamanho);
        for (int i = posicao - 2 + tamanho; i >= posicao - 1; --i, n /= 10)
            dados_[i] = QChar(char16_t(u'0' + n % 10));
        if (n != 0)
            throw std::logic_error("a number wider than its field");
    }
    const QString& linha() const { return linha_; }

private:
    void lugar(int posicao, int tamanho, qsizetype largura) const
    {
        if (largura != tamanho || posicao < 1 || posicao + tamanho - 1 > tamanho_)
            throw std::logic_error("a field out of its place");
    }

    int tamanho_;
    QString linha_;
    QChar* dados_;
};

// An optional number: zeros when blank.
inline QString numeroOpcional(const QString& valor, int tamanho, const char* campo, const char* banco)
{
    return valor.trimmed().isEmpty() ? QString(tamanho, u'0') : bancos::numero(valor, tamanho, campo, banco);
}

// An amount in cents, tamanho digits; negative or larger amounts do not fit.
inline void porValor(Registro& r, int posicao, int tamanho, Currency v, const char* campo, const char* banco)
{
    std::int64_t limite = 1;
    for (int i = 0; i < tamanho && limite <= INT64_MAX / 10; ++i)
        limite *= 10;
    const std::int64_t centavos = v.centavos();
    if (centavos < 0 || centavos >= limite)
        bancos::campoInvalido(campo, banco, v.formatar(QStringLiteral("#,##0.00")));
    r.porNumero(posicao, tamanho, centavos);
}

// A date as DDMMAA (years 2000 to 2099) or DDMMAAAA (years 1900 to 9999); zeros for no date.
inline void porData(Registro& r, int posicao, TDateTime d, bool anoComQuatroDigitos, const char* campo,
                    const char* banco)
{
    const int tamanho = anoComQuatroDigitos ? 8 : 6;
    if (d == 0) {
        r.porNumero(posicao, tamanho, 0);
        return;
    }
    const QDate data = dataDe(d);
    const int menor = anoComQuatroDigitos ? 1900 : 2000;
    const int maior = anoComQuatroDigitos ? 9999 : 2099;
    if (!data.isValid() || data.year() < menor || data.year() > maior)
        bancos::campoInvalido(campo, banco, QString::number(d));
    r.porNumero(posicao, 2, data.day());
    r.porNumero(posicao + 2, 2, data.month());
    if (anoComQuatroDigitos)
        r.porNumero(posicao + 4, 4, data.year());
    else
        r.porNumero(posicao + 4, 2, data.year() % 100);
}

// The layouts' code of a person's inscription: "01"/"1" for a CPF, "02"/"2" for a CNPJ; any other kind
// is refused.
inline int inscricao(const TbkPessoa& p, const char* campo, const char* banco)
{
    switch (p.TipoInscricao) {
    case tiPessoaFisica: return 1;
    case tiPessoaJuridica: return 2;
    default: bancos::campoInvalido(campo, banco, QString::number(int(p.TipoInscricao)));
    }
}

// A text that identifies the title: refused rather than cut when longer than its field.
inline QString identificador(const QString& valor, int tamanho, const char* campo, const char* banco)
{
    const QString t = AjustarTexto(valor, int(valor.size()) + tamanho, true, u' ').trimmed();
    if (t.size() > tamanho)
        bancos::campoInvalido(campo, banco, valor);
    return AjustarTexto(t, tamanho, true, u' ');
}

// The least of a street that the address keeps when its field is short: its first characters name it (a street
// cut to "AV" names none).
constexpr qsizetype kMinimoRua = 20;

// Street, number and complement in one field of `largura` characters, blanks between them, as AjustarTexto
// writes them. When the three do not fit, the complement is shortened first, by whole words from its end
// (a word cut could change an apartment's number: "APTO 1203" is never "APTO 12"), down to nothing; then the
// street is cut at the right so that the number stays whole, keeping at least its first kMinimoRua
// characters (or all of it when shorter). A number that leaves the street less than that is refused (the
// field `pessoa`.Endereco.Numero).
inline QString logradouro(const TbkEndereco& e, int largura, const char* pessoa, const char* banco)
{
    // AjustarTexto keeps the length, so each piece is measured as the field will hold it.
    const auto peca = [](const QString& s) { return AjustarTexto(s, int(s.size()), true, u' ').trimmed(); };
    const auto juntar = [](const QStringList& partes) {
        QStringList r;
        for (const QString& p : partes)
            if (!p.isEmpty())
                r << p;
        return r.join(u' ');
    };
    const QString rua = peca(e.Rua);
    const QString numero = peca(e.Numero);
    const QString ruaENumero = juntar({rua, numero});
    const QString complemento = peca(e.Complemento);
    const qsizetype espaco = largura - ruaENumero.size() - (ruaENumero.isEmpty() ? 0 : 1);
    if (complemento.size() <= espaco)
        return juntar({ruaENumero, complemento});
    // The longest beginning of the complement that ends where a word (a run of letters and digits) ends, the
    // signs after it dropped: "CONJUNTO 1203, BLOCO B" in 13 is "CONJUNTO 1203", never "CONJUNTO 120".
    const auto fimDePalavra = [&](qsizetype fim) {
        return complemento.at(fim - 1).isLetterOrNumber()
            && (fim == complemento.size() || !complemento.at(fim).isLetterOrNumber());
    };
    for (qsizetype fim = std::min(espaco, complemento.size()); fim > 0; --fim)
        if (fimDePalavra(fim))
            return juntar({ruaENumero, complemento.left(fim)});
    if (ruaENumero.size() <= largura)
        return ruaENumero;
    const QString corte = rua.left(std::max<qsizetype>(largura - numero.size() - 1, 0)).trimmed();
    if (numero.size() > largura || corte.size() < std::min(rua.size(), kMinimoRua)) {
        const QByteArray campo = QByteArray(pessoa) + ".Endereco.Numero";
        bancos::campoInvalido(campo.constData(), banco, e.Numero);
    }
    return juntar({corte, numero});
}

// A person's CPF or CNPJ as its field of `largura` digits holds it: the number as inscricaoDoTipo writes it
// (bkCobranca.h: its dots, slash, hyphens and blanks dropped, zero-filled to its kind's 11 or 14), zero-filled
// to the field. Refused with `campo` when it is no valid number of its kind (nothing typed, another
// character, more digits than its kind takes, all zeros, a CPF of eleven equal digits, check digits that
// fail: the bank would refuse the title). An alphanumeric CNPJ is valid, but these layouts' CPF/CNPJ fields are
// numeric: it is refused naming the bank and the field, as no field of the bank's layout here can carry it.
// The kind is CPF or CNPJ (inscricao refuses any other).
inline QString documento(const TbkPessoa& p, int largura, const char* campo, const char* banco)
{
    const QString numero = inscricaoDoTipo(p.TipoInscricao, p.NumeroCPFCGC);
    if (numero.isEmpty() || largura < numero.size())
        bancos::campoInvalido(campo, banco, p.NumeroCPFCGC);
    if (inscricaoAlfanumerica(numero))
        throw Error(QStringLiteral("O leiaute de remessa do banco %1 não comporta o CNPJ alfanumérico %2 (campo %3): "
                                   "suas posições de CPF/CNPJ são numéricas")
                        .arg(QLatin1String(banco), p.NumeroCPFCGC, QLatin1String(campo)));
    return QString(largura - numero.size(), u'0') + numero;
}

// Writes one title of a remittance; a refusal names the title: "Título <n> da remessa (nosso número
// "<NossoNumero>", seu número "<SeuNumero>"): <the refusal>", n counting the titles from 1.
template <class Escrita>
decltype(auto) tituloNomeado(const TbkTitulo& t, int indice, Escrita&& escrita)
{
    try {
        return escrita();
    } catch (const Error& e) {
        throw Error(QStringLiteral("Título %1 da remessa (nosso número \"%2\", seu número \"%3\"): %4")
                        .arg(QString::number(indice + 1), t.NossoNumero, t.SeuNumero, e.message()));
    }
}

// ---- Reading fields -------------------------------------------------------------------------------------

class Leitor {
public:
    Leitor(const QString& arquivo, const QString& linha, int numero) : arquivo_(arquivo), linha_(linha), numero_(numero)
    {
    }

    [[noreturn]] void erro(const QString& oque) const { erroLinha(numero_, arquivo_, oque); }
    [[noreturn]] static void erroLinha(int numero, const QString& arquivo, const QString& oque)
    {
        throw Error(QStringLiteral("Linha %1 do arquivo %2: %3").arg(numero).arg(arquivo, oque));
    }

    QStringView campo(int posicao, int tamanho) const { return QStringView(linha_).mid(posicao - 1, tamanho); }

    // The text of an X field, blanks at both ends removed.
    QString texto(int posicao, int tamanho) const { return campo(posicao, tamanho).trimmed().toString(); }

    // The digits of a 9 field, as they stand.
    QString digitos(int posicao, int tamanho, const char* nome) const
    {
        return numerico(posicao, tamanho, nome).toString();
    }

    // A CPF/CNPJ field: its digits, or the digits and upper-case letters of an alphanumeric CNPJ as the bank
    // wrote it; any other character is refused as in a 9 field.
    QString inscricao(int posicao, int tamanho, const char* nome) const
    {
        const QStringView v = campo(posicao, tamanho);
        for (QChar c : v)
            if (!(c >= u'0' && c <= u'9') && !(c >= u'A' && c <= u'Z'))
                return numerico(posicao, tamanho, nome).toString();
        return v.toString();
    }

    qint64 inteiro(int posicao, int tamanho, const char* nome) const
    {
        qint64 n = 0;
        for (QChar c : numerico(posicao, tamanho, nome))
            n = n * 10 + (c.unicode() - '0');
        return n;
    }

    // An amount in cents of tamanho digits.
    Currency valor(int posicao, int tamanho, const char* nome) const
    {
        return Currency::deCentavos(inteiro(posicao, tamanho, nome));
    }
    Currency valor(int posicao, const char* nome) const { return valor(posicao, 13, nome); }

    // DDMMAA (years 2000 to 2099); zeros or blanks are no date.
    TDateTime data(int posicao, const char* nome) const
    {
        const QStringView v = campo(posicao, 6);
        if (v.trimmed().isEmpty() || v == QLatin1String("000000"))
            return 0;
        const qint64 n = inteiro(posicao, 6, nome);
        return dataValida(QDate(2000 + int(n % 100), int(n / 100 % 100), int(n / 10000)), posicao, 6, nome);
    }

    // DDMMAAAA; zeros or blanks are no date.
    TDateTime data8(int posicao, const char* nome) const
    {
        const QStringView v = campo(posicao, 8);
        if (v.trimmed().isEmpty() || v == QLatin1String("00000000"))
            return 0;
        const qint64 n = inteiro(posicao, 8, nome);
        return dataValida(QDate(int(n % 10000), int(n / 10000 % 100), int(n / 1000000)), posicao, 8, nome);
    }

    // HHMMSS as the fraction of a day; zeros or blanks are midnight.
    TDateTime hora(int posicao, const char* nome) const
    {
        const QStringView v = campo(posicao, 6);
        if (v.trimmed().isEmpty())
            return 0;
        const qint64 n = inteiro(posicao, 6, nome);
        const QTime t(int(n / 10000), int(n / 100 % 100), int(n % 100));
        if (!t.isValid())
            erro(QStringLiteral("o campo %1 (posições %2 a %3) não é uma hora válida: \"%4\"")
                     .arg(QString::fromUtf8(nome))
                     .arg(posicao)
                     .arg(posicao + 5)
                     .arg(v.toString()));
        return double(t.msecsSinceStartOfDay()) / 86'400'000.0;
    }

private:
    TDateTime dataValida(const QDate& d, int posicao, int tamanho, const char* nome) const
    {
        if (!d.isValid() || d.year() < 1900)
            erro(QStringLiteral("o campo %1 (posições %2 a %3) não é uma data válida: \"%4\"")
                     .arg(QString::fromUtf8(nome))
                     .arg(posicao)
                     .arg(posicao + tamanho - 1)
                     .arg(campo(posicao, tamanho).toString()));
        return paraTDateTime(d);
    }

    QStringView numerico(int posicao, int tamanho, const char* nome) const
    {
        const QStringView v = campo(posicao, tamanho);
        for (QChar c : v)
            if (c < QLatin1Char('0') || c > QLatin1Char('9'))
                erro(QStringLiteral("o campo %1 (posições %2 a %3) não é numérico: \"%4\"")
                         .arg(QString::fromUtf8(nome))
                         .arg(posicao)
                         .arg(posicao + tamanho - 1)
                         .arg(v.toString()));
        return v;
    }

    const QString& arquivo_;
    const QString& linha_;
    int numero_;
};

inline TTipoInscricao tipoInscricao(qint64 codigo)
{
    return codigo == 1 ? tiPessoaFisica : codigo == 2 ? tiPessoaJuridica : tiOutro;
}

// A line after the trailer that holds no record: blanks, control characters, the old end-of-file mark.
inline bool semConteudo(const QString& linha)
{
    for (QChar c : linha)
        if (c.unicode() > 0x20 && c.unicode() != 0x1A)
            return false;
    return true;
}

}  // namespace zorla::arquivos
