// The column-to-JSON map built at load: its five lists, their order and the entries callers look for.
#include "CobrancaTeste.h"

#include "charges/UDeDadosParaJSON.h"

using namespace zorla;

using MapaJSON = ComponenteCarregado;

// Nothing here builds the lists: the test relies on the fixture having the component loaded. It
// checks sample rows by position, then rules that hold over whole lists.
TEST_F(MapaJSON, ListasComAsEntradasEsperadas)
{
    // Asserted, not expected, because the lines below dereference these pointers and a null one
    // must end the test here.
    ASSERT_TRUE(MapaCamposTitulo && MapaCamposImpressao && MapaCamposCedente && MapaCamposConta && MapaCamposConvenio);
    EXPECT_EQ(MapaCamposTitulo->Count(), 59);
    EXPECT_EQ(MapaCamposImpressao->Count(), 1);
    EXPECT_EQ(MapaCamposCedente->Count(), 11);
    EXPECT_EQ(MapaCamposConta->Count(), 10);
    EXPECT_EQ(MapaCamposConvenio->Count(), 15);

    // Positions counted from 1, as callers find the entries without a key.
    const struct {
        const TListaMapeamentoJSON* lista;
        // Counted from 1, while Chave and Entrada count from 0. VALOR is position 23 here and
        // index 22 in the IndexOf check further down.
        int posicao;
        const char* chave;
        const char* coluna;
        const char* api;
        TJSONTipoCampo tipo;
    } entradas[] = {
        {MapaCamposTitulo, 1, "LOCAL_PAGAMENTO", "LOCAL_PAGAMENTO", "TituloLocalPagamento", tpString},
        {MapaCamposTitulo, 12, "COMPLEMENTO_CEDENTE", "COMPLEMENTO_CEDENTE", "SacadoEnderecoComplemento", tpString},
        {MapaCamposTitulo, 14, "SacadoEnderecoPais", "SacadoEnderecoPais", "SacadoEnderecoPais", tpString},
        {MapaCamposTitulo, 20, "DATA_VENCIMENTO", "DATA_VENCIMENTO", "TituloDataVencimento", tpString},
        {MapaCamposTitulo, 23, "VALOR", "VALOR", "TituloValor", tpMoney},
        {MapaCamposTitulo, 26, "", "", "TituloCodDesconto", tpString},
        {MapaCamposTitulo, 38, "CODIGO_PROTESTO", "CODIGO_PROTESTO", "titulocodprotesto", tpString},
        {MapaCamposTitulo, 58, "", "", "TituloTipoCobranca", tpString},
        {MapaCamposTitulo, 59, "hibrido", "hibrido", "hibrido", tpBoolean},
        {MapaCamposImpressao, 1, "TIPO_IMPRESSAO_PLUGBOLETO", "TIPO_IMPRESSAO_PLUGBOLETO", "TipoImpressao", tpInteger},
        {MapaCamposCedente, 1, "CedenteRazaoSocial", "", "", tpString},
        {MapaCamposCedente, 11, "CedenteEmail", "", "", tpString},
        {MapaCamposConta, 9, "ContaValidacaoAtiva", "", "", tpBoolean},
        {MapaCamposConta, 10, "ContaImpressaoAtualizada", "", "", tpBoolean},
        {MapaCamposConvenio, 6, "ConvenioReiniciarDiariamente", "", "", tpBoolean},
        {MapaCamposConvenio, 9, "Conta", "", "", tpInteger},
        {MapaCamposConvenio, 10, "ConvenioDensidaDeRemessa", "", "", tpInteger},
        {MapaCamposConvenio, 15, "ConvenioNossoNumeroBanco", "", "", tpBoolean},
    };
    for (const auto& e : entradas) {
        // Some rows have no key and others no API name, so the two are joined to give every row a
        // label in a failure.
        SCOPED_TRACE(std::string(e.api) + e.chave);
        const int i = e.posicao - 1;
        EXPECT_EQ(e.lista->Chave(i), e.chave);
        EXPECT_EQ(e.lista->Entrada(i).NomeColunaDataSet(), e.coluna);
        EXPECT_EQ(e.lista->Entrada(i).NomeColunaAPI(), e.api);
        EXPECT_EQ(e.lista->Entrada(i).TipoDoCampoJSON(), e.tipo);
    }

    // Counts the title entries without a dataset column. In this list the key always equals the
    // column name, so these are also the entries that have no key.
    int vazias = 0;
    for (int i = 0; i < MapaCamposTitulo->Count(); ++i) {
        const TDeDadosParaJSON& e = MapaCamposTitulo->Entrada(i);
        EXPECT_EQ(MapaCamposTitulo->Chave(i), e.NomeColunaDataSet()) << i;
        EXPECT_FALSE(e.NomeColunaAPI().isEmpty()) << i;
        if (e.NomeColunaDataSet().isEmpty())
            ++vazias;
    }
    // 26 of the 59 entries have no key, which leaves 33 that can be looked up by name. The others
    // are told apart only by position, so inserting or moving an entry changes what callers get.
    EXPECT_EQ(vazias, 26);
    EXPECT_EQ(MapaCamposTitulo->IndexOf("VALOR"), 22);
    EXPECT_EQ(MapaCamposTitulo->IndexOf(""), 25);  // the first of the entries without a key
    // The lookup goes by key, not by API name: TituloValor is the API name of the entry whose key
    // is VALOR, and it is not found.
    EXPECT_EQ(MapaCamposTitulo->IndexOf("TituloValor"), -1);

    // The dates are texts; no entry of the title is a date.
    for (int i = 0; i < MapaCamposTitulo->Count(); ++i)
        EXPECT_NE(MapaCamposTitulo->Entrada(i).TipoDoCampoJSON(), tpDate) << i;
    // In these three lists an entry carries only its key and its type. The printing list is left
    // out because its single entry has both names filled.
    for (const TListaMapeamentoJSON* l : {MapaCamposCedente, MapaCamposConta, MapaCamposConvenio})
        for (int i = 0; i < l->Count(); ++i) {
            EXPECT_FALSE(l->Chave(i).isEmpty());
            EXPECT_TRUE(l->Entrada(i).NomeColunaAPI().isEmpty());
            EXPECT_TRUE(l->Entrada(i).NomeColunaDataSet().isEmpty());
        }
    // Pins the numeric values of two enumerators, so a reordering that moves either of them fails
    // here.
    EXPECT_EQ(int(tpString), 0);
    EXPECT_EQ(int(tpMoney), 6);
}

// Releasing must also null the pointers, and building must work both from nothing and over lists
// that already exist. The test ends with the lists built.
TEST_F(MapaJSON, FinalizarLiberaEInicializarDeNovoRefaz)
{
    FinalizarMapasJSON();
    EXPECT_EQ(MapaCamposTitulo, nullptr);
    EXPECT_EQ(MapaCamposConvenio, nullptr);
    FinalizarMapasJSON();  // nothing left to free
    InicializarMapasJSON();
    ASSERT_NE(MapaCamposTitulo, nullptr);
    EXPECT_EQ(MapaCamposTitulo->Count(), 59);
    InicializarMapasJSON();  // again over built lists: the old ones are freed, not leaked
    // Still 15 and not 30: the second build replaces the entries and does not append to them.
    EXPECT_EQ(MapaCamposConvenio->Count(), 15);

    // A plain pointer, because LiberarListaMapeamento frees the list and sets the caller's
    // variable to null. The list takes over each entry through the unique_ptr given to Add.
    TListaMapeamentoJSON* lista = new TListaMapeamentoJSON;
    lista->Add("x", std::make_unique<TDeDadosParaJSON>("a", "b", tpNumeric));
    lista->Add("x", std::make_unique<TDeDadosParaJSON>("c", "d", tpDateTime));  // a repeated key is kept
    EXPECT_EQ(lista->Count(), 2);
    EXPECT_EQ(lista->Entrada(1).NomeColunaDataSet(), "c");
    LiberarListaMapeamento(lista);
    EXPECT_EQ(lista, nullptr);
}
