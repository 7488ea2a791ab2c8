// The JSON reader's parse stage from any bytes. The first byte chooses the mode:
//   - even: the rest is the file. It parses or not as nlohmann's own reader says, stopping where it does; every
//     kept object's pairs are counted, and each value converts by a field kind chosen by the second byte or fails
//     with a conversion error only;
//   - odd: the rest drives a generator of an array of objects (few keys, so duplicates are frequent; texts,
//     numbers, literals and nested values written with odd spacing). The pairs read must be the pairs
//     written: every one, in order, duplicates kept, nested values as written, numbers with their digits as
//     written (past 64 bits, or moved by an exponent).
#include "FuzzCheck.h"

#include "import/readers/LeituraJSON.h"
#include "import/readers/ValorCampo.h"
#include "platform/format/ConversionError.h"
#include "platform/format/NumberFormat.h"

#include <nlohmann/json.hpp>

#include <algorithm>
#include <functional>
#include <vector>

namespace {

using zorla::fuzz::require;

// Takes bytes from the front; 0 when they run out.
struct Bytes {
    const std::uint8_t* p;
    std::size_t n;
    int toma(int faixa)
    {
        if (n == 0)
            return 0;
        --n;
        return *p++ % faixa;
    }
};

// The text given in pieces of `parte` bytes, as often as asked.
struct Pecas {
    const QByteArray& texto;
    qsizetype parte;
    qsizetype dado = 0;
    QByteArrayView operator()()
    {
        const QByteArrayView p = QByteArrayView(texto).sliced(dado).first(std::min(parte, texto.size() - dado));
        dado += p.size();
        return p;
    }
};

// The same text read in pieces of 1 to 16 bytes: the same document, or its syntax error at the same place; with a
// count of pairs asked for, the same objects up to the first element that breaks it, nothing kept from there on.
void emPecas(const QByteArray& texto, std::size_t size, const zorla::DocumentoJSON* inteiro,
             const zorla::ErroSintaxeJSON* erro)
{
    const qsizetype parte = 1 + qsizetype(size % 16);
    const qsizetype pares = qsizetype(size / 16 % 4) - 1;  // -1: any
    Pecas pecas{texto, parte};
    const std::function<QByteArrayView()> proxima = std::ref(pecas);
    zorla::DocumentoJSON doc;
    try {
        doc = zorla::LeDocumentoJSON(proxima, pares, nullptr, nullptr);
    } catch (const zorla::ForaDaSintaxeJSON& e) {
        require(erro != nullptr, QStringLiteral("a syntax error in pieces only"));
        Pecas denovo{texto, parte};
        const auto [linha, coluna] = zorla::LugarNoTextoJSON(
            std::ref(denovo), std::clamp<qint64>(e.posicao, 1, std::max<qsizetype>(1, texto.size())));
        require(linha == erro->linha && coluna == erro->coluna, QStringLiteral("the syntax error's place in pieces"));
        return;
    }
    require(erro == nullptr, QStringLiteral("a syntax error whole only"));
    require(doc.lista == inteiro->lista && doc.elementos == inteiro->elementos && doc.naoObjeto == inteiro->naoObjeto,
            QStringLiteral("the shape in pieces is the whole's"));
    qsizetype fora = -1;
    for (qsizetype o = 0; pares >= 0 && o < inteiro->objetos() && fora < 0; ++o)
        if (inteiro->pares(o) != pares)
            fora = o;
    require(doc.paresDiferentes == fora, QStringLiteral("the first object without the pairs asked for"));
    const bool fora_ = fora >= 0 || (pares >= 0 && inteiro->naoObjeto >= 0);
    require(fora_ ? doc.objetos() == 0 : doc.objetos() == inteiro->objetos(),
            QStringLiteral("what is kept once the shape is broken"));
    for (qsizetype o = 0; o < doc.objetos(); ++o)
        for (qsizetype k = 0; k < doc.pares(o); ++k)
            require(doc.bytes(o, k) == inteiro->bytes(o, k), QStringLiteral("a pair's text in pieces is the whole's"));
}

// Where nlohmann's own reader stops on a text: the bytes it read, -1 when it parses.
struct Parada : nlohmann::json_sax<nlohmann::json> {
    qint64 posicao = -1;
    bool null() override { return true; }
    bool boolean(bool) override { return true; }
    bool number_integer(number_integer_t) override { return true; }
    bool number_unsigned(number_unsigned_t) override { return true; }
    bool number_float(number_float_t, const string_t&) override { return true; }
    bool string(string_t&) override { return true; }
    bool binary(binary_t&) override { return true; }
    bool start_object(std::size_t) override { return true; }
    bool key(string_t&) override { return true; }
    bool end_object() override { return true; }
    bool start_array(std::size_t) override { return true; }
    bool end_array() override { return true; }
    bool parse_error(std::size_t p, const std::string&, const nlohmann::detail::exception&) override
    {
        posicao = qint64(p);
        return false;
    }
};

void bruto(const std::uint8_t* data, std::size_t size)
{
    const QByteArray texto(reinterpret_cast<const char*>(data), qsizetype(size));
    const bool aceito = nlohmann::json::accept(texto.begin(), texto.end());
    zorla::DocumentoJSON doc;
    try {
        doc = zorla::LeDocumentoJSON(texto);
    } catch (const zorla::ErroSintaxeJSON& e) {
        require(!aceito, QStringLiteral("nlohmann accepts what the reader refused"));
        require(e.linha >= 1 && e.coluna >= 1, QStringLiteral("no place for the syntax error"));
        // The place is the one nlohmann's reader stops at.
        Parada parada;
        nlohmann::json::sax_parse(texto.begin(), texto.end(), &parada);
        Pecas todo{texto, std::max<qsizetype>(1, texto.size())};
        const auto [linha, coluna] = zorla::LugarNoTextoJSON(
            std::ref(todo), std::clamp<qint64>(parada.posicao, 1, std::max<qsizetype>(1, texto.size())));
        require(linha == e.linha && coluna == e.coluna, QStringLiteral("the syntax error's place is not nlohmann's"));
        emPecas(texto, size, nullptr, &e);
        return;
    }
    emPecas(texto, size, &doc, nullptr);
    require(aceito, QStringLiteral("the reader parsed what nlohmann refuses"));
    require(doc.objetos() <= doc.elementos, QStringLiteral("more objects than elements"));
    require(doc.naoObjeto < 0 ? doc.objetos() == doc.elementos : doc.objetos() == doc.naoObjeto,
            QStringLiteral("objects kept up to the first non-object"));
    require(!doc.lista ? doc.elementos == 0 : true, QStringLiteral("elements outside an array"));
    static const char16_t* const tipos[][2] = {{u"STRING", u"X"}, {u"DATA", u"DD/MM/YYYY"}, {u"REAL", u"999,99"},
                                               {u"REAL", u"9999.99"}};
    const auto& tipo = tipos[size % 4];
    qsizetype total = 0;
    for (qsizetype o = 0; o < doc.objetos(); ++o) {
        require(doc.pares(o) >= 0, QStringLiteral("a negative pair count"));
        total += doc.pares(o);
        for (qsizetype k = 0; k < doc.pares(o); ++k) {
            try {
                zorla::ConverteValorCampo(doc.valor(o, k), QStringView(tipo[0]), QString::fromUtf16(tipo[1]));
            } catch (const zorla::fmt::ConversionError&) {
            }
        }
    }
    require(total == doc.totalPares(), QStringLiteral("pairs counted twice or lost"));
}

void gerado(Bytes b)
{
    static const char* const espacos[] = {"", " ", "\n", "\r\n\t "};
    static const char* const aninhados[] = {"[]", "{}", "[1, {\"a\": [2.50, null]}]", "{\"x\" : {\"x\":1,\"x\":2}}",
                                            "[ \"]\" , \"}\" ]"};
    std::string texto = "[";
    std::vector<std::vector<QString>> esperados;
    const int objetos = b.toma(6);
    for (int o = 0; o < objetos; ++o) {
        texto += o ? "," : "";
        texto += espacos[b.toma(4)];
        texto += "{";
        esperados.emplace_back();
        const int pares = b.toma(7);
        for (int k = 0; k < pares; ++k) {
            texto += k ? "," : "";
            texto += espacos[b.toma(4)];
            texto += "\"k" + std::to_string(b.toma(3)) + "\"";
            texto += espacos[b.toma(4)];
            texto += ":";
            texto += espacos[b.toma(4)];
            QString valor;
            switch (b.toma(8)) {
            case 0: {
                std::string s;
                for (int i = b.toma(8); i > 0; --i)
                    s += char(32 + b.toma(95));
                s += "\xc3\xa7";  // ç
                texto += nlohmann::json(s).dump();
                valor = QString::fromStdString(s);
                break;
            }
            case 1: {
                const int n = b.toma(256) - 128;
                texto += std::to_string(n);
                valor = QString::number(n);
                break;
            }
            case 2: {
                const std::string n = std::to_string(b.toma(100)) + "." + std::to_string(b.toma(10)) + "5";
                texto += n;
                valor = zorla::fmt::floatToStr(std::stod(n));
                break;
            }
            case 6: {
                // A whole number past 64 bits: its digits as written.
                std::string n(size_t(1), char('1' + b.toma(9)));
                for (int i = 18 + b.toma(30); i > 0; --i)
                    n += char('0' + b.toma(10));
                const std::string sinal = b.toma(2) ? "-" : "";
                texto += sinal + n;
                valor = QString::fromStdString(sinal + n);
                break;
            }
            case 7: {
                // An exponent moves the point over the digits written: 125e-2 is 1,25, 1.25E+2 is 125.
                static const char* const numeros[][2] = {{"125e-2", "1,25"}, {"1.25E+2", "125"}, {"-0.0", "0"},
                                                         {"2.50", "2,5"}, {"1e-3", "0,001"}, {"12345678901234567890.5", "12345678901234567890,5"}};
                const auto& n = numeros[b.toma(6)];
                texto += n[0];
                valor = QString::fromLatin1(n[1]);
                break;
            }
            case 3: {
                static const char* const literais[] = {"true", "false", "null"};
                const char* l = literais[b.toma(3)];
                texto += l;
                valor = QString::fromLatin1(l);
                break;
            }
            default: {
                const char* a = aninhados[b.toma(5)];
                texto += a;
                valor = QString::fromLatin1(a);
                break;
            }
            }
            esperados.back().push_back(valor);
            texto += espacos[b.toma(4)];
        }
        texto += "}";
    }
    texto += "]";
    const zorla::DocumentoJSON doc = zorla::LeDocumentoJSON(QByteArray::fromStdString(texto));
    require(doc.lista && doc.naoObjeto < 0, QStringLiteral("a list of objects not read as one"));
    require(doc.objetos() == qsizetype(esperados.size()), QStringLiteral("objects lost"));
    for (qsizetype o = 0; o < doc.objetos(); ++o) {
        require(doc.pares(o) == qsizetype(esperados[size_t(o)].size()),
                QStringLiteral("object %1: %2 pairs read, %3 written").arg(o + 1).arg(doc.pares(o)).arg(esperados[size_t(o)].size()));
        for (qsizetype k = 0; k < doc.pares(o); ++k)
            require(doc.valor(o, k) == esperados[size_t(o)][size_t(k)],
                    QStringLiteral("object %1, pair %2: '%3' read, '%4' written")
                        .arg(o + 1)
                        .arg(k + 1)
                        .arg(doc.valor(o, k), esperados[size_t(o)][size_t(k)]));
    }
}

void checkLeituraJson(const std::uint8_t* data, std::size_t size)
{
    if (size == 0)
        return;
    if (data[0] % 2 == 0)
        bruto(data + 1, size - 1);
    else
        gerado(Bytes{data + 1, size - 1});
}

}  // namespace

ZORLA_FUZZ_TARGET(leitura_json, checkLeituraJson)
