// The delimited user layouts read by their engine on the real server: the structure pass, the content
// check, the line-failure text with its line and field, the storing of only the layout's columns, and all
// or nothing under a failing statement.
#include "support/Caminhos.h"
#include "LeituraUsuarioFixture.h"

// Runs the delimited reading from file to tables: a test sets up a layout and an import, has le
// read a small file into it, then compares the boxes, listed rows and status in Resultado with
// what SQL finds stored. A refused file must leave no file row and no item, and it turns the
// import to D unless another user had already closed or removed it. The fifth argument of le is
// the number of lines to a chunk, set to 2 or 3 where a chunk boundary matters. Boxes of a
// cancelled import may be read again, so tests that reuse a file set the import that took it to C
// first.
class LeituraDelimitadaTest : public LeituraUsuarioTest {};

const QString kCancelado = QStringLiteral("Processamento Cancelado !");
// Opens the box of a failure tied to a line. The parts are separated by \r: this text, the error,
// the line with its field, then kCancelado. The failing-statement test relies on that order to cut
// the line out of the message.
const QString kFalhaLinha = QStringLiteral("Falha ao importar o arquivo. Verifique se o arquivo possui cabeçalho!\rErro: ");

// The two lines give the same kinds of value in different spellings, so each conversion shows in
// the stored columns: either decimal mark for the net weight, a date with or without slashes, and
// a quantity with blanks around it.
TEST_F(LeituraDelimitadaTest, ACleanFileStoresOnlyTheLayoutsColumnsBoundByKind)
{
    const qint64 idLayout = layout();
    const QString a = caixa(), b = caixa();
    // The net weight reads 12,5 as 12.5 and 3.25 as it stands. The gross weight is in hundredths:
    // 1234 is stored as 12.34 and 5 as 0.05. 01032022 becomes 01/03/2022, and a quantity of 0
    // written as a single digit is accepted.
    const QStringList linhas{a + C(";A100;25/02/2022;12,5;1234;  7 "), b + C(";A100;01032022;3.25;5;0")};
    const qint64 id = importacao();
    const Resultado r = le(arquivo(C("caixas.txt"), linhas), id, idLayout);
    EXPECT_TRUE(r.mensagens.isEmpty()) << r.mensagens.join(u'\n').toStdString();
    EXPECT_TRUE(r.linhas.isEmpty()) << r.linhas.join(u'\n').toStdString();
    EXPECT_EQ(r.status.last(), C("Importação do Arquivo Concluída!"));
    EXPECT_EQ(status(id), "P");
    EXPECT_EQ(scalar("select id_layout_arquivo_exp_rec from zorla_ven.importacao_produto_arquivo where id_importacao_produto = "
                     + std::to_string(id)),
              std::to_string(idLayout));
    EXPECT_EQ(coluna(id, "numero_caixa"), (a + u'|' + b).toStdString());
    EXPECT_EQ(coluna(id, "sequencial_produto = " + std::to_string(produto)), "true|true");
    EXPECT_EQ(coluna(id, "to_char(data_producao, 'DD/MM/YYYY')"), "25/02/2022|01/03/2022");
    EXPECT_EQ(coluna(id, "peso_liquido || ' ' || peso_bruto || ' [' || quantidade || ']'"), "12.5 12.34 [7]|3.25 0.05 [0]");
    // concat_ws skips nulls, so a row with all four columns null gives an empty string, and two
    // such rows joined by the bar give just "|". A zero or a default stored in one of them would
    // show here.
    EXPECT_EQ(coluna(id, "concat_ws(',', data_validade, tara_total, sequencia_pesagem, unidade_medida)"), "|")
        << "columns the layout does not carry stay empty";
}

TEST_F(LeituraDelimitadaTest, TextColumnsKeepNumbersAsTheServerWritesThemAndItemsFollowTheFile)
{
    // Numbers read into text columns: with "." in the mask the text as the server's number writes it
    // (zeros of the left dropped, of the right kept); without, the hundredths. A date into a text column
    // keeps the short date. Two lines a chunk, so the items go by more than one copy.
    const qint64 idLayout = layout(u'P', {{C("NUMERO_CAIXA"), C("X")}, {C("BANDA"), C("99.99")}, {C("SEXO"), C("999,99")},
                                          {C("DIA"), C("DD/MM/YYYY")}, {C("PESO"), C("9999.9")}});
    const QString a = caixa(), b = caixa(), c = caixa();
    const QStringList linhas{a + C(";001,50;150;05/03/2024;1e3"), b + C(";-0.250;7;29/02/2024;0,5"),
                             c + C(";12;0;31/12/1999;0010.00")};
    // Both passes read the same boxes, so the second one also shows that a repeated reading
    // converts and orders the rows as the first did.
    for (int vez = 0; vez < 2; ++vez) {
        SCOPED_TRACE(vez);
        const qint64 id = importacao();
        const Resultado r = le(arquivo(C("texto.txt"), linhas), id, idLayout, u';', 2);
        ASSERT_TRUE(r.mensagens.isEmpty()) << r.mensagens.join(u'\n').toStdString();
        // Ordering by the item key, not by box, is what proves that keys are given in file order,
        // also across the boundary between the chunk of two lines and the chunk of one.
        EXPECT_EQ(scalar("select string_agg(concat_ws('/', numero_caixa, banda, sexo, dia, peso_liquido), '|' "
                         "order by id_importacao_produto_item) from zorla_ven.importacao_produto_item i join "
                         "zorla_ven.importacao_produto_arquivo a using (id_importacao_produto_arquivo) "
                         "where a.id_importacao_produto = " + std::to_string(id)),
                  (a + C("/1.50/1.5/05/03/2024/1000|") + b + C("/-0.250/0.07/29/02/2024/0.5|") + c
                   + C("/12/0/31/12/1999/10.00")).toStdString());
        // Without this cancel the second pass would find its three boxes already imported by the
        // first and refuse the file.
        seed->exec(C("update zorla_ven.importacao_produto set status = 'C' where id_importacao_produto = $1"), {id});
    }
}

TEST_F(LeituraDelimitadaTest, TheStructurePassRefusesTheFirstFaultyLine)
{
    // One faulty file with the layout it is read under. The row and the box carry the same text,
    // but the row puts the line number and "Padrão" before it and a blank after it.
    struct Caso {
        const char* nome;
        Campos campos;
        QStringList linhas;
        QChar delimitador;
        QString linha;     // the row expected
        QString mensagem;  // the box
    };
    // Five fields need four delimiters, which is the number shown in brackets in the two messages
    // below. The values themselves are plain digits, as the count is settled before any content
    // matters.
    const Campos cinco{{C("NUMERO_CAIXA"), C("X")}, {C("SEXO"), C("X")}, {C("DIA"), C("X")}, {C("BANDA"), C("X")}, {C("CODIGO_SIF"), C("X")}};
    const Campos um{{C("SEXO"), C("X")}};
    const QString menos = C("Layout fora do Padrão. Quantidade de Delimitador Necessários Não Encontrado (4)");
    const QString mais = C("Layout fora do Padrão. Quantidade de Delimitador Superior ao Necessários (4)");
    const Caso casos[] = {
        {"three semicolons of four", cinco, {C("1;2;3;4;5"), C("1;2;3;4")}, u';', C("1|Padrão|| ") + menos + C(" "), menos},
        {"five semicolons", cinco, {C("1;2;3;4;5;6")}, u';', C("0|Padrão|| ") + mais + C(" "), mais},
        {"a blank last line", cinco, {C("1;2;3;4;5"), C("")}, u';',
         C("1|Padrão|| Layout fora do Padrão. Náo encontrado Delimitador \";\" "),
         C("Layout fora do Padrão. Náo encontrado Delimitador \";\"")},
        {"a one-field layout without delimiter", um, {C("M")}, u',',
         C("0|Padrão|| Layout fora do Padrão. Náo encontrado Delimitador \",\" "),
         C("Layout fora do Padrão. Náo encontrado Delimitador \",\"")},
        {"a one-field layout with one", um, {C("M,")}, u',',
         C("0|Padrão|| Layout fora do Padrão. Quantidade de Delimitador Superior ao Necessários (0) "),
         C("Layout fora do Padrão. Quantidade de Delimitador Superior ao Necessários (0)")},
        {"decimal commas in the comma reader", cinco, {C("1,2,3,4,5,5")}, u',', C("0|Padrão|| ") + mais + C(" "), mais},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.nome);
        // The layout's format has to agree with the delimiter given to le: T goes with the comma
        // and P with the semicolon.
        const qint64 idLayout = layout(c.delimitador == u',' ? u'T' : u'P', c.campos);
        const qint64 id = importacao();
        const Resultado r = le(arquivo(C("estrutura.txt"), c.linhas), id, idLayout, c.delimitador);
        EXPECT_EQ(r.linhas, QStringList{c.linha});
        EXPECT_EQ(r.mensagens, QStringList{c.mensagem});
        EXPECT_EQ(status(id), "D");
        EXPECT_EQ(arquivos(id), "0");
    }
}

// The screen showed the import pending, and another user has since generated or cancelled it: the file goes
// into no import but a pending or divergent one, and the other user's status stays.
TEST_F(LeituraDelimitadaTest, AFileIsRefusedByAnImportAnotherUserGeneratedOrCancelledMeanwhile)
{
    const qint64 idLayout = layout();
    // A closed status as it stands in the table, with the word the message shows for it.
    struct Caso {
        const char* status;
        const char* legenda;
    };
    for (const Caso& c : {Caso{"I", "Importado"}, Caso{"C", "Cancelado"}}) {
        SCOPED_TRACE(c.status);
        const qint64 id = importacao(0, QString::fromLatin1(c.status));
        // The line is one the default layout accepts and its box is new, so the status of the
        // import is the only ground for refusing it.
        const Resultado r = le(arquivo(C("depois.txt"), {caixa() + C(";A100;25/02/2022;12,5;1234;7")}), id, idLayout);
        EXPECT_EQ(r.mensagens, QStringList{C("A Importação %1 foi alterada por outro usuário (situação atual: %2). "
                                             "Operação cancelada.")
                                               .arg(id)
                                               .arg(C(c.legenda))});
        EXPECT_FALSE(r.divergente) << "the other user's status is not written over";
        EXPECT_EQ(status(id), c.status);
        EXPECT_EQ(arquivos(id), "0");
    }
    // Removed: its file row has no import to point to.
    const qint64 id = importacao();
    // With the row gone there is no status to show, so the message says "excluída" in its place.
    // The check has to come before the file row is written, or the user would get the server's
    // foreign key error instead.
    seed->exec(C("delete from zorla_ven.importacao_produto where id_importacao_produto = $1"), {id});
    const Resultado r = le(arquivo(C("depois.txt"), {caixa() + C(";A100;25/02/2022;12,5;1234;7")}), id, idLayout);
    EXPECT_EQ(r.mensagens, QStringList{C("A Importação %1 foi alterada por outro usuário (situação atual: excluída). "
                                         "Operação cancelada.")
                                           .arg(id)});
    EXPECT_FALSE(r.divergente);
    EXPECT_EQ(arquivos(id), "0");
}

TEST_F(LeituraDelimitadaTest, TheExtensionFollowsTheFormat)
{
    struct Caso {
        QChar formato;
        const char* nome;
        bool aceito;
    };
    // Format E takes csv, while P and T take txt. x.TXT passes, so the case of the extension does
    // not count. x.txt under E and x.csv under P are refused although their content fits the
    // layout.
    const Caso casos[] = {{u'E', "x.csv", true}, {u'E', "x.txt", false}, {u'P', "x.csv", false}, {u'P', "x.TXT", true}, {u'T', "x.txt", true}};
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.nome);
        const qint64 idLayout = layout(c.formato, {{C("NUMERO_CAIXA"), C("X")}, {C("SEXO"), C("X")}});
        const qint64 id = importacao();
        // The delimiter follows the format, so that a refused case can only be due to the
        // extension: E and P are read with the semicolon, T with the comma.
        const QChar d = c.formato == u'T' ? u',' : u';';
        const Resultado r = le(arquivo(C(c.nome), {caixa() + d + C("M")}), id, idLayout, d);
        if (c.aceito)
            EXPECT_TRUE(r.mensagens.isEmpty()) << r.mensagens.join(u'\n').toStdString();
        else
            EXPECT_EQ(r.mensagens, QStringList{C("Extensão de arquivo inválida!")});
    }
}

// Unlike the structure pass and the conversion failures, these checks go on after a fault: one
// reading lists eight faults, by line and then by field, and closes with a single box.
TEST_F(LeituraDelimitadaTest, TheContentChecksListEveryFault)
{
    const qint64 idLayout = layout();
    // A box of an earlier file of the same supplier, one of another supplier, one of a cancelled import.
    const QString minha = caixa(), outra = caixa(), cancelada = caixa();
    const qint64 outroFornecedor = seed->fornecedor({});
    // Only this import makes a box count as already imported. A box is looked up within its
    // supplier and outside cancelled imports, so the two below must raise no fault of their own.
    seed->importacao({.fornecedor = fornecedor, .nomeArquivo = C("ANTERIOR.TXT"), .caixas = {{.numero = minha}}});
    seed->importacao({.fornecedor = outroFornecedor, .caixas = {{.numero = outra}}});
    seed->importacao({.fornecedor = fornecedor, .status = C("C"), .caixas = {{.numero = cancelada}}});
    const QStringList linhas{
        minha + C(";A100;25/02/2022;1.5;100;1"),
        outra + C(";A100;25/02/2022;1.5;100;1"),
        cancelada + C(";B999;25/02/2022;000000;100;000000"),
        C("0000000000;000000000000;25/02/2022;;100;1"),
        C(";A100;25/02/2022;1.5;100;1"),
    };
    const qint64 id = importacao();
    const Resultado r = le(arquivo(C("conteudo.txt"), linhas), id, idLayout);
    // A row is line, field, value and text. The field title is cut to ten characters, so "Número
    // da Caixa" style titles end short, while "Quantidade" fits exactly. The values are shown as
    // the file has them, zeros included.
    EXPECT_EQ(r.linhas, (QStringList{
                            C("0|Número Cai|%1|A Caixa número (%1) já foi importada no arquivo (ANTERIOR.TXT)").arg(minha),
                            C("2|Cód. Produ|B999|Produto (B999) não configurado para o fornecedor (Cadastro de Materiais -> Aba Compra -> Grupo Fornecedores)!  Linha (2)"),
                            C("2|Peso Líqui|000000|Peso Líquido não informado"),
                            C("2|Quantidade|000000|Quantidade não informada ou deve ser maior do que ZERO"),
                            C("3|Número Cai|0000000000|Número da Caixa não informado"),
                            C("3|Cód. Produ|000000000000|Código do Produto não informado"),
                            C("3|Peso Líqui||Peso Líquido não informado"),
                            C("4|Número Cai||Número da Caixa não informado"),
                        }))
        << r.linhas.join(u'\n').toStdString()
        << "an empty field is not informed (an empty weight, an empty box); the list cuts positions to ten "
           "characters";
    EXPECT_EQ(r.mensagens, QStringList{C("Existem inconsistências no arquivo.\rProcessamento Cancelado !")});
    EXPECT_TRUE(r.habilitado);
    EXPECT_EQ(status(id), "D");
    EXPECT_EQ(arquivos(id), "0");
}

TEST_F(LeituraDelimitadaTest, AFailureNamesItsLineAndFieldAndStoresNothing)
{
    // A file that must fail, with the whole text of its one box.
    struct Caso {
        const char* nome;
        QStringList linhas;
        QString mensagem;
    };
    // Cases below share b, which works only because a refused file stores nothing: a leftover row
    // would make the box already imported for the next case.
    const QString a = caixa(), b = caixa(), c = caixa();
    const Caso casos[] = {
        {"a header over a date field",
         {C("CAIXA;PRODUTO;PRODUCAO;PESO;BRUTO;PECAS"), a + C(";A100;25/02/2022;1.5;100;1")},
         kFalhaLinha + C("'PRODUCAO' não é uma data válida para a máscara 'DD/MM/YYYY'\rLinha 0, campo DATA_PRODUCAO\r") + kCancelado},
        {"31 February on line 1",
         {b + C(";A100;25/02/2022;1.5;100;1"), c + C(";A100;31/02/2022;1.5;100;1")},
         kFalhaLinha + C("'31/02/2022' não é uma data válida para a máscara 'DD/MM/YYYY'\rLinha 1, campo DATA_PRODUCAO\r") + kCancelado},
        {"an empty date is not informed",
         {b + C(";A100;;1.5;100;1")},
         C("Existem inconsistências no arquivo.\r") + kCancelado},
        {"hundredths that are no number",
         {b + C(";A100;25/02/2022;1.5;1x;1")},
         kFalhaLinha + C("'1x' não é um número válido\rLinha 0, campo PESO_BRUTO\r") + kCancelado},
    };
    for (const Caso& k : casos) {
        SCOPED_TRACE(k.nome);
        const qint64 id = importacao();
        const Resultado r = le(arquivo(C("falha.txt"), k.linhas), id, layout());
        EXPECT_EQ(r.mensagens, QStringList{k.mensagem}) << r.mensagens.join(u'\n').toStdString();
        EXPECT_EQ(status(id), "D");
        EXPECT_EQ(arquivos(id), "0");
    }

    // "12a.5" under a mask with ".": no number the insert could read, named by its line and field while the
    // file is read; nothing is stored.
    const qint64 id = importacao();
    QStringList linhas;
    for (int i = 0; i < 7; ++i)
        linhas << caixa() + (i == 5 ? C(";A100;25/02/2022;12a.5;100;1") : C(";A100;25/02/2022;1.5;100;1"));
    const Resultado r = le(arquivo(C("peso.txt"), linhas), id, layout(), u';', 3);
    EXPECT_EQ(r.mensagens, QStringList{C("Existem inconsistências no arquivo.\rProcessamento Cancelado !")});
    EXPECT_EQ(r.linhas, QStringList{C("5|PESO|12a.5|O valor do campo PESO não é um número válido.")});
    EXPECT_EQ(arquivos(id), "0");
    // Selecting the constant 1 gives one value for each item of the import, so an empty result
    // means that no item exists.
    EXPECT_EQ(coluna(id, "1"), "");
}

TEST_F(LeituraDelimitadaTest, LayoutEdgesDuplicatesAndCuts)
{
    {
        SCOPED_TRACE("TARA_CAIXA with TARA_EXTERNA");
        // TARA_CAIXA is stored in the column tara_externa, as the sum in the demo test shows, so
        // these two different names claim one column. The layout is refused for that, whatever the
        // file holds.
        const qint64 idLayout = layout(u'P', {{C("NUMERO_CAIXA"), C("X")}, {C("TARA_CAIXA"), C("9.9")}, {C("TARA_EXTERNA"), C("9.9")}});
        const qint64 id = importacao();
        const Resultado r = le(arquivo(C("dup.txt"), {caixa() + C(";1;2")}), id, idLayout);
        EXPECT_EQ(r.mensagens, QStringList{C("Campo TARA_EXTERNA está duplicado! Verifique o Layout de Importação!")});
        EXPECT_EQ(status(id), "D");
        EXPECT_EQ(arquivos(id), "0");
    }
    {
        SCOPED_TRACE("BRANCOS twice, an unknown name, no product, a quote, a tab, 65 characters");
        // The unknown PESO_TARA_TOTAL takes no position in the line, while both BRANCOS take one
        // and are thrown away. The seven names therefore make six positions, and a line needs five
        // semicolons.
        const qint64 idLayout = layout(u'P', {{C("BRANCOS"), C("X")},
                                              {C("NUMERO_CAIXA"), C("X")},
                                              {C("PESO_TARA_TOTAL"), C("X")},
                                              {C("BRANCOS"), C("X")},
                                              {C("CODIGO_SIF"), C("X")},
                                              {C("SEXO"), C("X")},
                                              {C("DIA"), C("X")}});
        const qint64 id = importacao();
        const QString longo = QString(65, u'L');
        const QString a = caixa(), b = caixa();
        // Quotes do not protect a semicolon. x and y fall on the two BRANCOS, then "1 goes to
        // CODIGO_SIF, 2" to SEXO and M to DIA, with the quotes kept. In the second line the tab
        // splits too, though it is not counted as a delimiter: T goes to SEXO, Z to DIA, and W,
        // past the last position, is dropped.
        const Resultado r = le(arquivo(C("bordas.txt"), {C("x;") + a + C(";y;\"1;2\";M"),  // five fields, quotes split
                                                         C("x;") + b + C(";y;") + longo + C("\tT;Z;W")}),
                               id, idLayout);
        EXPECT_TRUE(r.mensagens.isEmpty()) << r.mensagens.join(u'\n').toStdString();
        // The 65 letters are cut to 60 for codigo_sif without a message. A layout without a
        // product field stores 0, not null, as sequencial_produto.
        EXPECT_EQ(coluna(id, "concat_ws('/', numero_caixa, codigo_sif, sexo, dia, sequencial_produto)"),
                  (a + C("/\"1/2\"/M/0|") + b + C("/") + QString(60, u'L') + C("/T/Z/0")).toStdString());
    }
}

TEST_F(LeituraDelimitadaTest, HostileTextOnlyChangesTheValuesStored)
{
    const QString hostil = C("x\"'); drop table zorla_ven.importacao_produto_item; --");
    // The first name is not a known field, so it takes no position and never reaches the SQL; the
    // line thus needs one comma, not two. The comma format is used because the text holds
    // semicolons, which would split it in the other one.
    const qint64 idLayout = layout(u'T', {{C("NUMERO_CAIXA\"; --"), C("X")}, {C("NUMERO_CAIXA"), C("X")}, {C("SEXO"), C("'X'); --")}});
    const qint64 id = importacao();
    const QString a = caixa();
    const Resultado r = le(arquivo(C("hostil.txt"), {a + C(",") + hostil}), id, idLayout, u',');
    EXPECT_TRUE(r.mensagens.isEmpty()) << r.mensagens.join(u'\n').toStdString();
    // The value must come back character for character: quotes, semicolons and the comment mark
    // are data, and the table it names still answers this query.
    EXPECT_EQ(coluna(id, "numero_caixa || '|' || sexo"), (a + u'|' + hostil).toStdString());
}

// Counts the statements of one clean reading, then repeats it once for each of them with that
// statement failing. A statement added to the reading later is therefore covered without changing
// the test.
TEST_F(LeituraDelimitadaTest, AFailureOfAnyStatementLeavesNothingOfTheFile)
{
    const qint64 idLayout = layout();
    QStringList linhas;
    for (int i = 0; i < 5; ++i)
        linhas << caixa() + C(";A100;25/02/2022;1.5;100;1");
    const QString caminho = arquivo(C("cinco.txt"), linhas);
    // Zero makes no statement fail, which the clean reading below depends on.
    banco().failStatement(0);
    {
        const qint64 id = importacao();
        ASSERT_TRUE(le(caminho, id, idLayout, u';', 2).mensagens.isEmpty());
        seed->exec(C("update zorla_ven.importacao_produto set status = 'C' where id_importacao_produto = $1"), {id});
    }
    const quint64 comandos = banco().statementsSent();
    // Guards the loop: with a count near zero it would run few or no times and the test would pass
    // without having tried anything.
    ASSERT_GT(comandos, 6u);
    QStringList lugares;  // where the failures of the content check's lookups stand
    for (quint64 n = 1; n <= comandos; ++n) {
        SCOPED_TRACE(n);
        const qint64 id = importacao();
        banco().failStatement(n);
        const Resultado r = le(caminho, id, idLayout, u';', 2);
        banco().failStatement(0);
        ASSERT_EQ(r.mensagens.size(), 1);
        // A failure while a key is taken from a sequence is reported as a sequence message,
        // without the text of the forced error, so both forms are accepted.
        EXPECT_TRUE(r.mensagens[0].contains(C("falha provocada pelo teste")) || r.mensagens[0].startsWith(C("Sequence ")))
            << r.mensagens[0].toStdString();
        EXPECT_EQ(arquivos(id), "0");
        EXPECT_EQ(coluna(id, "1"), "");
        // D must be stored whichever statement failed, so it cannot be part of the work that is
        // rolled back.
        EXPECT_EQ(status(id), "D");
        if (r.mensagens[0].startsWith(kFalhaLinha))
            lugares << r.mensagens[0].section(u'\r', -2, -2);
        seed->exec(C("update zorla_ven.importacao_produto set status = 'C' where id_importacao_produto = $1"), {id});
    }
    // Boxes looked up two at a time: a failing chunk names the first line that needed it.
    EXPECT_EQ(lugares, (QStringList{C("Linha 0, campo NUMERO_CAIXA"), C("Linha 2, campo NUMERO_CAIXA"),
                                    C("Linha 4, campo NUMERO_CAIXA"), C("Linha 0, campo CODIGO_PRODUTO")}));
}

// The reading writes the file row and every chunk of items in its own transaction, without a savepoint (a
// subtransaction) per statement: every row it wrote carries the one transaction id.
TEST_F(LeituraDelimitadaTest, TheRowsAreWrittenWithoutASubtransactionPerStatement)
{
    const qint64 idLayout = layout();
    QStringList linhas;
    for (int i = 0; i < 7; ++i)
        linhas << caixa() + C(";A100;25/02/2022;1.5;100;1");
    const qint64 id = importacao();
    const Resultado r = le(arquivo(C("sete.txt"), linhas), id, idLayout, u';', 2);
    ASSERT_TRUE(r.mensagens.isEmpty()) << r.mensagens.join(u'\n').toStdString();
    const std::string ids = std::to_string(id);
    // xmin is the id of the transaction that inserted a row, and a savepoint would give its rows
    // an id of their own. The file row and seven items make 8 rows with 1 distinct id. It has to
    // be union all, as a plain union would merge the equal ids before they are counted.
    EXPECT_EQ(scalar("select count(*) || ' ' || count(distinct x) from (select a.xmin::text x from "
                     "zorla_ven.importacao_produto_arquivo a where a.id_importacao_produto = " + ids
                     + " union all select i.xmin::text from zorla_ven.importacao_produto_item i join "
                       "zorla_ven.importacao_produto_arquivo a using (id_importacao_produto_arquivo) "
                       "where a.id_importacao_produto = " + ids + ") s"),
              "8 1");
}

// A row the server refuses while the items are copied (its own rule, not a check of the reading) is named by
// the file's line, from 0 as the reader's other messages, and by the layout's field when the server names
// the column, never by the row of the copy's chunk; nothing of the file is stored.
TEST_F(LeituraDelimitadaTest, ARowTheServerRefusesIsNamedByItsLineAndField)
{
    const qint64 idLayout = layout();
    QStringList caixas, linhas;
    for (int i = 0; i < 6; ++i) {
        caixas << caixa();
        linhas << caixas.back() + (i == 4 ? C(";A100;25/02/2022;98.7;100;1") : C(";A100;25/02/2022;1.5;100;1"));
    }
    // The statements that put the server's rule in place, those that take it away, and the
    // expected end of the message. The order within a list matters: the domain must exist before
    // the column takes it, and the column must let go of it before it can be dropped.
    const struct {
        const char* nome;
        QStringList cria, desfaz;
        QString fim;
    } casos[] = {
        {"a trigger refuses the box of line 4",
         {C("create or replace function recusa_caixa_teste() returns trigger language plpgsql as $$ begin "
            "if new.numero_caixa = '%1' then raise exception 'caixa recusada pelo servidor'; end if; return new; end $$")
              .arg(caixas[4]),
          C("create trigger recusa before insert on zorla_ven.importacao_produto_item for each row "
            "execute function recusa_caixa_teste()")},
         {C("drop trigger recusa on zorla_ven.importacao_produto_item")},
         C("\rLinha 4\r") + kCancelado},
        {"the net weight's type refuses line 4's value",
         {C("create domain peso_teste as numeric check (value <> 98.7)"),
          C("alter table zorla_ven.importacao_produto_item alter column peso_liquido type peso_teste")},
         {C("alter table zorla_ven.importacao_produto_item alter column peso_liquido type numeric"),
          C("drop domain peso_teste")},
         C("\rLinha 4, campo PESO\r") + kCancelado},
    };
    for (const auto& caso : casos) {
        SCOPED_TRACE(caso.nome);
        for (const QString& sql : caso.cria)
            seed->execAsSuperuser(sql);
        const qint64 id = importacao();
        const Resultado r = le(arquivo(C("recusa.txt"), linhas), id, idLayout, u';', 3);
        // Undone before the assertions: a failing ASSERT leaves the test at once, and the rule
        // would stay in the database for the tests after it.
        for (const QString& sql : caso.desfaz)
            seed->execAsSuperuser(sql);
        ASSERT_EQ(r.mensagens.size(), 1);
        const QString& m = r.mensagens[0];
        EXPECT_TRUE(m.startsWith(C("Falha ao gravar os itens do arquivo.\rErro: "))) << m.toStdString();
        EXPECT_TRUE(m.endsWith(caso.fim)) << m.toStdString();
        EXPECT_FALSE(m.contains(C("line 2"))) << m.toStdString();
        EXPECT_EQ(status(id), "D");
        EXPECT_EQ(arquivos(id), "0");
        // Searched by box and not through the import, as a query joined to the file row would miss
        // items left without one.
        EXPECT_EQ(scalar("select count(*) from zorla_ven.importacao_produto_item where numero_caixa = '"
                         + caixas[0].toStdString() + "'"),
                  "0");
    }
}

// A copy stopped by the server for a reason of its own (a cancel, a statement timeout, a full disk, a fault of
// its own) stops at whatever row it had reached: the message names no line, and nothing of the file is kept.
TEST_F(LeituraDelimitadaTest, ACopyStoppedByTheServerNotByARowNamesNoLine)
{
    const qint64 idLayout = layout();
    QStringList caixas, linhas;
    for (int i = 0; i < 5; ++i) {
        caixas << caixa();
        linhas << caixas.back() + C(";A100;25/02/2022;1.5;100;1");
    }
    const QString caminho = arquivo(C("parada.txt"), linhas);
    // These conditions speak of the server's state, not of a row. The same trigger without an
    // errcode raises an ordinary exception, which the other tests expect to be named by its line.
    for (const char* estado : {"query_canceled", "disk_full", "internal_error"}) {
        SCOPED_TRACE(estado);
        seed->execAsSuperuser(C("create or replace function para_copia_teste() returns trigger language plpgsql as $$ begin "
                                "if new.numero_caixa = '%1' then raise exception 'copia parada pelo servidor' using errcode = '%2'; "
                                "end if; return new; end $$")
                                  .arg(caixas[2], QLatin1String(estado)));
        seed->execAsSuperuser(C("create trigger para before insert on zorla_ven.importacao_produto_item for each row "
                                "execute function para_copia_teste()"));
        const qint64 id = importacao();
        const Resultado r = le(caminho, id, idLayout, u';', 2);
        seed->execAsSuperuser(C("drop trigger para on zorla_ven.importacao_produto_item"));
        ASSERT_EQ(r.mensagens.size(), 1);
        const QString& m = r.mensagens[0];
        EXPECT_TRUE(m.startsWith(C("Falha ao gravar os itens do arquivo.\rErro: "))) << m.toStdString();
        EXPECT_TRUE(m.contains(C("copia parada pelo servidor"))) << m.toStdString();
        EXPECT_TRUE(m.endsWith(kFalhaSemLinha + u'\r' + kCancelado)) << m.toStdString();
        EXPECT_FALSE(m.contains(C("Linha 2"))) << m.toStdString();
        EXPECT_FALSE(m.contains(C("line 3"))) << m.toStdString();
        EXPECT_EQ(arquivos(id), "0");
        EXPECT_EQ(scalar("select count(*) from zorla_ven.importacao_produto_item where numero_caixa = '"
                         + caixas[0].toStdString() + "'"),
                  "0");
        seed->exec(C("update zorla_ven.importacao_produto set status = 'C' where id_importacao_produto = $1"), {id});
    }
}

// The items' keys come from their sequence before any row is sent: without it the reading says so, and keeps
// nothing; with it back, the same file is read whole.
TEST_F(LeituraDelimitadaTest, WithoutTheItemsSequenceTheReadingSaysSoAndKeepsNothing)
{
    const qint64 idLayout = layout();
    QStringList caixas, linhas;
    for (int i = 0; i < 5; ++i) {
        caixas << caixa();
        linhas << caixas.back() + C(";A100;25/02/2022;1.5;100;1");
    }
    const QString caminho = arquivo(C("semseq.txt"), linhas);
    seed->execAsSuperuser(C("alter sequence zorla_ven.sq_importacao_produto_item rename to sq_importacao_produto_item_fora"));
    const qint64 id = importacao();
    const Resultado r = le(caminho, id, idLayout, u';', 2);
    // The name is put back before the first assertion, so a failing one cannot leave later tests
    // without the sequence.
    seed->execAsSuperuser(C("alter sequence zorla_ven.sq_importacao_produto_item_fora rename to sq_importacao_produto_item"));
    ASSERT_EQ(r.mensagens.size(), 1);
    EXPECT_TRUE(r.mensagens[0].contains(C("Sequence ZORLA_VEN.SQ_IMPORTACAO_PRODUTO_ITEM não existe!")))
        << r.mensagens[0].toStdString();
    EXPECT_EQ(arquivos(id), "0");
    const std::string naFila = "select count(*) from zorla_ven.importacao_produto_item where numero_caixa in ('"
                               + caixas.join(C("','")).toStdString() + "')";
    EXPECT_EQ(scalar(naFila), "0");
    // The same import is used again: the failed reading left it open to another file, and none of
    // the five boxes counts as already imported.
    const Resultado deNovo = le(caminho, id, idLayout, u';', 2);
    EXPECT_TRUE(deNovo.mensagens.isEmpty()) << deNovo.mensagens.join(QLatin1Char('|')).toStdString();
    EXPECT_EQ(scalar(naFila), "5");
}

// The rows go in one copy made while it is sent: a row the server refuses at the first, a middle or the last
// line is named by that line (from 0) whichever piece carried it, nothing of the file is kept, and the next
// reading of the same file stores it whole.
TEST_F(LeituraDelimitadaTest, ARowRefusedAtTheFirstMiddleOrLastLineOfTheCopyIsNamedAndNothingIsKept)
{
    const qint64 idLayout = layout();
    QStringList caixas, linhas;
    for (int i = 0; i < 7; ++i) {
        caixas << caixa();
        linhas << caixas.back() + C(";A100;25/02/2022;1.5;100;1");
    }
    const QString caminho = arquivo(C("recusa7.txt"), linhas);
    for (const int recusada : {0, 3, 6}) {
        SCOPED_TRACE(recusada);
        seed->execAsSuperuser(C("create or replace function recusa_caixa_teste() returns trigger language plpgsql as $$ begin "
                                "if new.numero_caixa = '%1' then raise exception 'caixa recusada pelo servidor'; end if; return new; end $$")
                                  .arg(caixas[recusada]));
        seed->execAsSuperuser(C("create trigger recusa before insert on zorla_ven.importacao_produto_item for each row "
                                "execute function recusa_caixa_teste()"));
        const qint64 id = importacao();
        const Resultado r = le(caminho, id, idLayout, u';', 2);
        seed->execAsSuperuser(C("drop trigger recusa on zorla_ven.importacao_produto_item"));
        ASSERT_EQ(r.mensagens.size(), 1);
        const QString& m = r.mensagens[0];
        EXPECT_TRUE(m.startsWith(C("Falha ao gravar os itens do arquivo.\rErro: "))) << m.toStdString();
        EXPECT_TRUE(m.contains(C("caixa recusada pelo servidor"))) << m.toStdString();
        EXPECT_TRUE(m.endsWith(C("\rLinha %1\r").arg(recusada) + kCancelado)) << m.toStdString();
        EXPECT_EQ(status(id), "D");
        EXPECT_EQ(arquivos(id), "0");
        EXPECT_EQ(scalar("select count(*) from zorla_ven.importacao_produto_item where numero_caixa = '"
                         + caixas[0].toStdString() + "'"),
                  "0");
        seed->exec(C("update zorla_ven.importacao_produto set status = 'C' where id_importacao_produto = $1"), {id});
    }
    const qint64 id = importacao();
    const Resultado r = le(caminho, id, idLayout, u';', 2);
    EXPECT_TRUE(r.mensagens.isEmpty()) << r.mensagens.join(u'\n').toStdString();
    // Joining the boxes in key order checks at once that the seven are there, that none is
    // repeated, and that the file's order holds across the four chunks.
    EXPECT_EQ(scalar("select string_agg(i.numero_caixa, ',' order by i.id_importacao_produto_item) from "
                     "zorla_ven.importacao_produto_item i join zorla_ven.importacao_produto_arquivo a using "
                     "(id_importacao_produto_arquivo) where a.id_importacao_produto = " + std::to_string(id)),
              caixas.join(u',').toStdString());
}

TEST_F(LeituraDelimitadaTest, TheDemoFileOfTheSemicolonLayoutReadsClean)
{
    // The fields of the demo's layout 5 (erpdb/demo/65_layouts_arquivo.sql) and the supplier's codes.
    const qint64 idLayout = layout(u'P', {{C("NUMERO_CAIXA"), C("XXXXXXXXXXXXXXXXXXXXXXXXX")},
                                          {C("CODIGO_PRODUTO"), C("XXXXXXXXXXXX")},
                                          {C("DATA_PRODUCAO"), C("DD/MM/YYYY")},
                                          {C("DATA_VALIDADE"), C("DD/MM/YYYY")},
                                          {C("PESO"), C("999999.999")},
                                          {C("PESO_BRUTO"), C("999999.999")},
                                          {C("TARA_CAIXA"), C("999999.999")},
                                          {C("QTDE_PC_CX"), C("999999")},
                                          {C("CODIGO_SIF"), C("XXXXXX")}});
    // The content check refuses a code not set up for the supplier, so the codes the demo file
    // uses have to exist before it is read.
    for (const char* codigo : {"AR-COXAO", "AR-PATINHO", "AR-MUSCULO"})
        seed->produto({.fornecedor = fornecedor, .codigoFornecedor = C(codigo)});
    const qint64 id = importacao();
    const Resultado r = le(zorla::test::sourceDir() + QStringLiteral("/erpdb/demo/33_ARAGUAIA_NF3071.TXT"), id, idLayout);
    EXPECT_TRUE(r.mensagens.isEmpty()) << r.mensagens.join(u'\n').toStdString();
    // One string sums up the file: 20 items, 20 different boxes, the lowest expiry date and the
    // total tare, which comes from TARA_CAIXA and is stored as tara_externa.
    EXPECT_EQ(scalar("select count(*) || ' ' || count(distinct numero_caixa) || ' ' || min(to_char(data_validade, 'DD/MM/YYYY')) "
                     "|| ' ' || sum(tara_externa) from zorla_ven.importacao_produto_item i join zorla_ven.importacao_produto_arquivo a "
                     "using (id_importacao_produto_arquivo) where a.id_importacao_produto = " + std::to_string(id)),
              "20 20 01/03/2027 17.000");
}
