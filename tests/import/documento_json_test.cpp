// The JSON reader's parse on its own: what each value of an element object reads as, and where a text that is not
// JSON stops, whole and given piece by piece, for the inputs at the edges of the grammar (escapes, surrogates, UTF-8
// cut or overlong, byte-order marks, NULs, numbers past 64 bits or past a double, nesting, trailing text).
#include "import/readers/LeituraJSON.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <clocale>
#include <functional>
#include <string>
#include <vector>

using namespace zorla;

namespace {

// "L" or "V" (the top value a list or not), the elements, the first that is not an object, then each object's pairs
// ("|" before an object, "~" between its pairs); or "erro linha:coluna @bytes" (the bytes read when it stopped).
std::string Descreve(const DocumentoJSON& d)
{
    // naoObjeto is the index of the first element that is not an object, or -1 when there is none.
    // For [{"a":1},2,{"b":3}] the result is "L 3 1 |1": three elements are counted, the second is
    // no object, and the object after it is not among the objects listed.
    std::string r = d.lista ? "L" : "V";
    r += " " + std::to_string(d.elementos) + " " + std::to_string(d.naoObjeto);
    for (qsizetype o = 0; o < d.objetos(); ++o) {
        r += " |";
        for (qsizetype k = 0; k < d.pares(o); ++k)
            r += (k ? "~" : "") + d.bytes(o, k).toByteArray().toStdString();
    }
    return r;
}

// The text in pieces of `parte` bytes, as often as asked.
std::function<QByteArrayView()> EmPartes(const QByteArray& texto, qsizetype parte, qsizetype& dado)
{
    // Reset when the source is made, so one counter can serve several readings in turn. The lambda
    // keeps references to the text and the counter, and both must outlive it.
    dado = 0;
    return [&texto, parte, &dado]() -> QByteArrayView {
        // At the end of the text the remaining size is 0, so the source gives an empty view, again
        // on every further call. A text of 12 bytes in pieces of 7 comes as 7, 5 and then 0.
        const QByteArrayView p = QByteArrayView(texto).sliced(dado).first(std::min(parte, texto.size() - dado));
        dado += p.size();
        return p;
    };
}

}  // namespace

TEST(DocumentoJSON, EveryEdgeOfTheGrammarReadsAsItsValuesOrStopsAtItsPlaceWholeAndInPieces)
{
    struct Caso {
        QByteArray texto;
        std::string esperado;
    };
    // Five thousand levels must be read through without failing. The outer list has one element,
    // itself a list, hence "L 1 0".
    const QByteArray aninhado = QByteArray(5000, '[') + QByteArray(5000, ']');
    // The 400 digits exceed the range of a double. The refusal falls on the last digit: 6 bytes
    // before the number plus 400 make position 406.
    const QByteArray grande = "[{\"a\":" + QByteArray(400, '9') + "}]";
    // Lengths are given explicitly because some texts hold a NUL, where a plain literal would be
    // cut short. Columns count characters while @ counts bytes: in the case ending with two whole
    // é and a lone C3, the closing quote is byte 13 but column 11. A text that ends too early
    // stops one byte past its end, yet its column stays on the last character, so "[" gives 1:1
    // @2.
    const Caso casos[] = {
    {QByteArray("[{\"a\":\"x\",\"b\":1,\"c\":-0,\"d\":2.50,\"e\":true,\"f\":null,\"g\":[1, {\"h\" : 2}],\"i\":{}}]", 77), "L 1 -1 |x~1~0~2,5~true~null~[1, {\"h\" : 2}]~{}"},
    {QByteArray("[{\"n\":\"1.0\",\"m\":1.0}]", 21), "L 1 -1 |1.0~1"},
    {QByteArray("[{\"a\":\"\\\"\\\\\\/\\b\\f\\n\\r\\t\\u0041\\u00e9\\u20AC\\uD83D\\uDE00\"}]", 56), "L 1 -1 |\"\\/\x08\x0C\x0A\x0D\x09" "A\xC3\xA9\xE2\x82\xAC\xF0\x9F\x98\x80"},
    {QByteArray("[{\"a\":\"\\u0000z\"}]", 17), std::string("L 1 -1 |\0z", 10)},
    {QByteArray("[{\"a\":\"\\uD800\"}]", 16), "erro 1:14 @14"},
    {QByteArray("[{\"a\":\"\\uD800\\u0041\"}]", 22), "erro 1:19 @19"},
    {QByteArray("[{\"a\":\"\\uDC00\"}]", 16), "erro 1:13 @13"},
    {QByteArray("[{\"a\":\"\\uD800x\"}]", 17), "erro 1:14 @14"},
    {QByteArray("[{\"a\":\"\\uD800\\x\"}]", 18), "erro 1:15 @15"},
    {QByteArray("[{\"a\":\"\\u12G4\"}]", 16), "erro 1:12 @12"},
    {QByteArray("[{\"a\":\"\\x\"}]", 12), "erro 1:9 @9"},
    {QByteArray("[{\"a\":\"\\u12\"}]", 14), "erro 1:12 @12"},
    {QByteArray("[{\"a\":\"\xC3\xA9\xE2\x82\xAC\xF0\x9F\x98\x80\"}]", 19), "L 1 -1 |\xC3\xA9\xE2\x82\xAC\xF0\x9F\x98\x80"},
    {QByteArray("[{\"a\":\"\xC0\x80\"}]", 12), "erro 1:8 @8"},
    {QByteArray("[{\"a\":\"\xE0\x80\x80\"}]", 13), "erro 1:8 @9"},
    {QByteArray("[{\"a\":\"\xED\xA0\x80\"}]", 13), "erro 1:8 @9"},
    {QByteArray("[{\"a\":\"\xF4\x90\x80\x80\"}]", 14), "erro 1:8 @9"},
    {QByteArray("[{\"a\":\"\xF5\"}]", 11), "erro 1:8 @8"},
    {QByteArray("[{\"a\":\"\xC3(\"}]", 12), "erro 1:9 @9"},
    {QByteArray("[{\"a\":\"\xE2\x82\"}]", 12), "erro 1:9 @10"},
    {QByteArray("[{\"a\":\"ab\x09" "c\"}]", 14), "erro 1:10 @10"},
    {QByteArray("[{\"a\":\"ab\x0A" "cd\"}]", 15), "erro 2:1 @10"},
    {QByteArray("\xEF\xBB\xBF[{\"a\":1}]", 12), "L 1 -1 |1"},
    {QByteArray("\xEF\xBB[]", 4), "erro 1:2 @3"},
    {QByteArray("\xEF[]", 3), "erro 1:2 @2"},
    {QByteArray("\xEF\xBB\xBF\xEF\xBB\xBF[]", 8), "erro 1:2 @4"},
    {QByteArray(" \xEF\xBB\xBF[]", 6), "erro 1:2 @2"},
    {QByteArray("", 0), "erro 1:1 @1"},
    {QByteArray("   ", 3), "erro 1:3 @4"},
    {QByteArray("\x0A\x0A  ", 4), "erro 3:2 @5"},
    {QByteArray("[", 1), "erro 1:1 @2"},
    {QByteArray("[{", 2), "erro 1:2 @3"},
    {QByteArray("[{\"a\"", 5), "erro 1:5 @6"},
    {QByteArray("[{\"a\":", 6), "erro 1:6 @7"},
    {QByteArray("[{\"a\":1", 7), "erro 1:7 @8"},
    {QByteArray("[{\"a\":1,", 8), "erro 1:8 @9"},
    {QByteArray("[{\"a\":1}", 8), "erro 1:8 @9"},
    {QByteArray("[{\"a\":1},]", 10), "erro 1:10 @10"},
    {QByteArray("[{\"a\":1,}]", 10), "erro 1:9 @9"},
    {QByteArray("[1 2]", 5), "erro 1:4 @4"},
    {QByteArray("{\"a\" 1}", 7), "erro 1:6 @6"},
    {QByteArray("[{\"a\":\"abc", 10), "erro 1:10 @11"},
    {QByteArray("[] x", 4), "erro 1:4 @4"},
    {QByteArray("[] 1", 4), "erro 1:4 @4"},
    {QByteArray("[]\x0A\x0A  \"s\"", 9), "erro 3:5 @9"},
    {QByteArray("[] \"s", 5), "erro 1:5 @6"},
    {QByteArray("[]", 2), "L 0 -1"},
    {QByteArray("[tru]", 5), "erro 1:5 @5"},
    {QByteArray("[nul", 4), "erro 1:4 @5"},
    {QByteArray("[True]", 6), "erro 1:2 @2"},
    {QByteArray("[/*c*/]", 7), "erro 1:2 @2"},
    {QByteArray("[1,\x0D\x0A" "2,\x0D" "3,\x0A  x]", 15), "erro 4:3 @14"},
    {QByteArray("[{\"a\":1.}]", 10), "erro 1:9 @9"},
    {QByteArray("[{\"a\":-}]", 9), "erro 1:8 @8"},
    {QByteArray("[{\"a\":01}]", 10), "erro 1:8 @8"},
    {QByteArray("[{\"a\":1e}]", 10), "erro 1:9 @9"},
    {QByteArray("[{\"a\":1e+}]", 11), "erro 1:10 @10"},
    {QByteArray("[{\"a\":-a}]", 10), "erro 1:8 @8"},
    {QByteArray("[{\"a\":.5}]", 10), "erro 1:7 @7"},
    {QByteArray("[{\"a\":1.5.2}]", 13), "erro 1:10 @10"},
    {QByteArray("[{\"a\":0x10}]", 12), "erro 1:8 @8"},
    {QByteArray("[{\"a\":1e3,\"b\":1E+3,\"c\":1e-3,\"d\":-0.0,\"e\":0.1e1,\"f\":125e-2,\"g\":0e99999999}]", 74), "L 1 -1 |1e3~1000~0,001~0~1~1,25~0e99999999"},
    {QByteArray("[{\"a\":18446744073709551615,\"b\":18446744073709551616,\"c\":-9223372036854775808,\"d\":-9223372036854775809,\"e\":123456789012345678901234567890}]", 138), "L 1 -1 |18446744073709551615~18446744073709551616~-9223372036854775808~-9223372036854775809~123456789012345678901234567890"},
    {QByteArray("[{\"a\":1e308}]", 13), "L 1 -1 |1e308"},
    {QByteArray("[{\"a\":1e309}]", 13), "erro 1:11 @11"},
    {QByteArray("[{\"a\":-1e400}]", 14), "erro 1:12 @12"},
    {QByteArray("[{\"a\":1.7976931348623157e308}]", 30), "L 1 -1 |1.7976931348623157e308"},
    {QByteArray("[{\"a\":1.8e308}]", 15), "erro 1:13 @13"},
    {QByteArray("[{\"a\":1e-400}]", 14), "L 1 -1 |1e-400"},
    {QByteArray("[{\"a\":1,\"a\":2,\"a\":\"3\"}]", 23), "L 1 -1 |1~2~3"},
    {QByteArray("[{\"a\" : [ 1 , \"]\" , { } ] , \"b\"\x09:\x0D\x0A{ \"x\" : \"}\" }}]", 50), "L 1 -1 |[ 1 , \"]\" , { } ]~{ \"x\" : \"}\" }"},
    {QByteArray("[{\"a\":1},2,{\"b\":3}]", 19), "L 3 1 |1"},
    {QByteArray("[{\"a\":1},{\"b\":3,\"c\":4}]", 23), "L 2 -1 |1 |3~4"},
    {QByteArray("{\"a\":[1]}", 9), "V 0 -1"},
    {QByteArray("\"s\"", 3), "V 0 -1"},
    {QByteArray("12", 2), "V 0 -1"},
    {QByteArray("[[{\"a\":1}]]", 11), "L 1 0"},
    {QByteArray("[{\"\xC3\xA9\":\"v\",\"\\u00e9\":\"w\"}]", 25), "L 1 -1 |v~w"},
    {QByteArray("[{\"a\":\"\x7F\"}]", 11), "L 1 -1 |\x7F"},
    {QByteArray("[{\"a\":\"\xC3\xA9\xC3\xA9\xC3\"}]", 15), "erro 1:11 @13"},
    {QByteArray("[]\x00garbage", 10), "L 0 -1"},
    {QByteArray("[\x00]", 3), "erro 1:2 @2"},
    {QByteArray("\x00", 1), "erro 1:1 @1"},
    {QByteArray("[{\"a\":\"x\x00y\"}]", 13), "erro 1:9 @9"},
    {aninhado, "L 1 0"},
    {grande, "erro 1:406 @406"},
    };
    // The first pair keeps a number as it is written.
    const std::vector<bool> comoEscritos{true};
    for (const Caso& c : casos) {
        // Cut to 80 bytes, since the nested text alone has 10000.
        SCOPED_TRACE(c.texto.left(80).toStdString());
        const std::string& esperado = c.esperado;
        const bool erro = esperado.starts_with("erro");
        try {
            const DocumentoJSON d = LeDocumentoJSON(c.texto, nullptr, &comoEscritos);
            // When an error was expected but the text was read, this comparison fails too, because
            // no description begins with "erro".
            EXPECT_EQ(Descreve(d), esperado);
        } catch (const ErroSintaxeJSON& e) {
            ASSERT_TRUE(erro) << e.message().toStdString();
            // The error of the whole text is compared by line and column alone, so the " @" part
            // is cut from the expected string.
            EXPECT_EQ("erro " + std::to_string(e.linha) + ":" + std::to_string(e.coluna),
                      esperado.substr(0, esperado.find(" @")));
        }
        // Small pieces split escapes, numbers and multi-byte characters between two reads, which
        // must change neither the values nor the place of an error. The last size is larger than
        // any text here, so everything arrives in one piece.
        for (const qsizetype parte : {1, 2, 3, 7, 1 << 20}) {
            SCOPED_TRACE(parte);
            qsizetype dado = 0;
            std::string lido;
            try {
                lido = Descreve(LeDocumentoJSON(EmPartes(c.texto, parte, dado), -1, nullptr, &comoEscritos));
            } catch (const ForaDaSintaxeJSON& e) {
                // The piecewise error carries only a byte position, so the text is given a second
                // time from its start to find line and column. A position past the end is brought
                // back to the last byte, and the upper bound is at least 1 so that an empty text
                // still gives clamp a valid range. The position after @ stays unclamped.
                const auto [linha, coluna] = LugarNoTextoJSON(
                    EmPartes(c.texto, parte, dado), std::clamp<qint64>(e.posicao, 1, std::max<qsizetype>(1, c.texto.size())));
                lido = "erro " + std::to_string(linha) + ":" + std::to_string(coluna) + " @" + std::to_string(e.posicao);
            }
            EXPECT_EQ(lido, esperado);
        }
    }
}

TEST(DocumentoJSON, ANumberReadsTheSameUnderAWorkstationLocaleWithADecimalComma)
{
    // The application takes the C library's locale from the workstation: a Brazilian one writes numbers with a
    // comma. The JSON text writes them with a point whatever the workstation: "2.50" is 2,5 and a box number
    // written 1.0 keeps its point.
    const std::string antes = setlocale(LC_NUMERIC, nullptr);
    // The locale's name is spelled differently between systems, so both are tried. A failed
    // setlocale changes nothing, so the skip has nothing to restore.
    if (!setlocale(LC_NUMERIC, "pt_BR.UTF-8") && !setlocale(LC_NUMERIC, "pt_BR.utf8"))
        GTEST_SKIP() << "no pt_BR locale on this machine";
    // Only the second pair is kept as written, so 1.0 keeps its point while 2.50, 1e3 and -0.25
    // are converted.
    const std::vector<bool> comoEscritos{false, true, false, false};
    std::string lido;
    try {
        qsizetype dado = 0;
        const QByteArray texto = "[{\"a\":2.50,\"b\":1.0,\"c\":1e3,\"d\":-0.25}]";
        // The description is built while the comma locale is still set, so both the parsing and
        // the writing of the numbers are covered.
        lido = Descreve(LeDocumentoJSON(EmPartes(texto, 1 << 20, dado), -1, nullptr, &comoEscritos));
    } catch (...) {
        // The locale belongs to the whole process, so it is put back even when the reading throws;
        // otherwise the tests run after this one would inherit the comma.
        setlocale(LC_NUMERIC, antes.c_str());
        throw;
    }
    setlocale(LC_NUMERIC, antes.c_str());
    // The commas come from the reader's own conversion, as the same text with a comma is expected
    // in the test above, which sets no locale.
    EXPECT_EQ(lido, "L 1 -1 |2,5~1.0~1000~-0,25");
}
