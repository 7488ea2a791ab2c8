/*
 * Builds five lookup lists from constant tables compiled into this unit and hands them out through
 * global pointers. InicializarMapasJSON runs each table through one of two templates, which turn
 * every row into a heap entry under its key, and stores the finished list in its global.
 * FinalizarMapasJSON releases them again. Row order in a table becomes position in its list, so
 * inserting or moving a row shifts the index of those after it. No call takes a lock: building and
 * freeing must not overlap with a reader.
 */
#include "charges/UDeDadosParaJSON.h"

namespace zorla {

// These null values are constant initialization, set before any dynamic initializer runs, so a
// static object in another unit may call InicializarMapasJSON during start-up.
TListaMapeamentoJSON* MapaCamposTitulo = nullptr;
TListaMapeamentoJSON* MapaCamposImpressao = nullptr;
TListaMapeamentoJSON* MapaCamposCedente = nullptr;
TListaMapeamentoJSON* MapaCamposConta = nullptr;
TListaMapeamentoJSON* MapaCamposConvenio = nullptr;

int TListaMapeamentoJSON::IndexOf(const QString& chave) const
{
    // A linear scan with an exact, case-sensitive match: in the title list "VALOR" gives 22 and
    // "valor" gives -1. An empty key stops at the first row without a column, 25
    // (TituloCodDesconto), so the other such rows can't be reached this way.
    for (size_t i = 0; i < itens_.size(); ++i)
        if (itens_[i].first == chave)
            return int(i);
    return -1;
}

void TListaMapeamentoJSON::Add(const QString& chave, std::unique_ptr<TDeDadosParaJSON> entrada)
{
    // The list takes ownership. The entry must not be null, since Entrada dereferences it
    // unchecked. Growth of the vector moves the pairs but not the heap entries: a reference from
    // Entrada survives a later Add, one from Chave may not.
    itens_.emplace_back(chave, std::move(entrada));
}

namespace {

struct Campo {
    const char* coluna;  // the key and the ERP column; "" when the ERP has none
    const char* api;
    // In the title table only VALOR (tpMoney) and hibrido (tpBoolean) differ from tpString.
    TJSONTipoCampo tipo;
};

// The title's fields, in build order.
constexpr Campo kCamposTitulo[] = {
    {"LOCAL_PAGAMENTO", "TituloLocalPagamento", tpString},
    {"CONTA_CORRENTE_DEFAULT", "CedenteContaNumero", tpString},
    {"DIGITO_CONTA_CORRENTE_DEFAULT", "CedenteContaNumeroDV", tpString},
    {"ID_ESPECIE_COBRANCA", "CedenteConvenioNumero", tpString},
    {"CODIGO_BANCO", "CedenteContaCodigoBanco", tpString},
    {"CNPJ_CLIENTE", "SacadoCPFCNPJ", tpString},
    {"EMAIL_FINANCEIRO", "SacadoEmail", tpString},
    {"ENDERECO_NUMERO_PLUGBOLETO", "SacadoEnderecoNumero", tpString},
    {"BAIRRO", "SacadoEnderecoBairro", tpString},
    {"CEP", "SacadoEnderecoCep", tpString},
    {"CIDADE", "SacadoEnderecoCidade", tpString},
    {"COMPLEMENTO_CEDENTE", "SacadoEnderecoComplemento", tpString},
    {"ENDERECO", "SacadoEnderecoLogradouro", tpString},
    {"SacadoEnderecoPais", "SacadoEnderecoPais", tpString},
    {"UF", "SacadoEnderecoUf", tpString},
    {"NOME_CLIENTE", "SacadoNome", tpString},
    {"SacadoTelefone", "SacadoTelefone", tpString},
    {"SacadoCelular", "SacadoCelular", tpString},
    {"DATA_EMISSAO", "TituloDataEmissao", tpString},
    {"DATA_VENCIMENTO", "TituloDataVencimento", tpString},
    {"NUMERO_TITULO_BANCO", "TituloNossoNumero", tpString},
    {"NUMERO_TITULO", "TituloNumeroDocumento", tpString},
    {"VALOR", "TituloValor", tpMoney},
    {"ACEITE_COBRANCA", "TituloAceite", tpString},
    {"TituloDocEspecie", "TituloDocEspecie", tpString},
    {"", "TituloCodDesconto", tpString},
    {"DATA_DESCONTO", "TituloDataDesconto", tpString},
    {"DESCONTO", "TituloValorDescontoTaxa", tpString},
    {"", "TituloCodDesconto2", tpString},
    {"", "TituloDataDesconto2", tpString},
    {"", "TituloValorDescontoTaxa2", tpString},
    {"", "TituloCodigoJuros", tpString},
    {"", "TituloDataJuros", tpString},
    {"", "TituloValorJuros", tpString},
    {"TituloCodigoMulta", "TituloCodigoMulta", tpString},
    {"TituloDataMulta", "TituloDataMulta", tpString},
    {"MULTA", "TituloValorMultaTaxa", tpString},
    {"CODIGO_PROTESTO", "titulocodprotesto", tpString},
    {"DIAS_PROTESTO", "TituloPrazoProtesto", tpString},
    {"", "TituloCodBaixaDevolucao", tpString},
    {"", "TituloPrazoBaixa", tpString},
    {"", "TituloSacadorAvalista", tpString},
    {"", "TituloSacadorAvalistaEndereco", tpString},
    {"", "TituloSacadorAvalistaCidade", tpString},
    {"", "TituloSacadorAvalistaCEP", tpString},
    {"", "TituloSacadorAvalistaUF", tpString},
    {"", "TituloInscricaoSacadorAvalista", tpString},
    {"", "TituloEmissaoBoleto", tpString},
    {"", "TituloCategoria", tpString},
    {"", "TituloPostagemBoleto", tpString},
    {"", "TituloCodEmissaoBloqueto", tpString},
    {"", "TituloOutrosAcrescimos", tpString},
    {"", "TituloInformacoesAdicionais", tpString},
    {"", "TituloInstrucoes", tpString},
    {"", "TituloParcela", tpString},
    {"", "TituloVariacaoCarteira", tpString},
    {"", "TituloCodigoReferencia", tpString},
    {"", "TituloTipoCobranca", tpString},
    {"hibrido", "hibrido", tpBoolean},
};

constexpr Campo kCamposImpressao[] = {
    {"TIPO_IMPRESSAO_PLUGBOLETO", "TipoImpressao", tpInteger},
};

// In the last three lists the API field is only the key.
struct Chave {
    const char* nome;
    TJSONTipoCampo tipo;
};

// Rows run left to right, then down: CedenteRazaoSocial is position 0, CedenteNomeFantasia 1,
// CedenteCPFCNPJ 2.
constexpr Chave kCamposCedente[] = {
    {"CedenteRazaoSocial", tpString},        {"CedenteNomeFantasia", tpString},
    {"CedenteCPFCNPJ", tpString},            {"CedenteEnderecoLogradouro", tpString},
    {"CedenteEnderecoNumero", tpString},     {"CedenteEnderecoComplemento", tpString},
    {"CedenteEnderecoBairro", tpString},     {"CedenteEnderecoCEP", tpString},
    {"CedenteEnderecoCidadeIBGE", tpString}, {"CedenteTelefone", tpString},
    {"CedenteEmail", tpString},
};

constexpr Chave kCamposConta[] = {
    {"ContaCodigoBanco", tpString},         {"ContaAgencia", tpString},
    {"ContaAgenciaDV", tpString},           {"ContaNumero", tpString},
    {"ContaNumeroDV", tpString},            {"ContaTipo", tpString},
    {"ContaCodigoBeneficiario", tpString},  {"ContaCodigoEmpresa", tpString},
    {"ContaValidacaoAtiva", tpBoolean},     {"ContaImpressaoAtualizada", tpBoolean},
};

constexpr Chave kCamposConvenio[] = {
    {"ConvenioNumero", tpString},
    {"ConvenioDescricao", tpString},
    {"ConvenioCarteira", tpString},
    {"ConvenioEspecie", tpString},
    {"ConvenioPadraoCNAB", tpString},
    {"ConvenioReiniciarDiariamente", tpBoolean},
    {"ConvenioNumeroRemessa", tpString},
    {"ConvenioUtilizaVan", tpBoolean},
    {"Conta", tpInteger},
    {"ConvenioDensidaDeRemessa", tpInteger},
    {"ConvenioApiId", tpString},
    {"ConvenioApiKey", tpString},
    {"ConvenioApiSecret", tpString},
    {"ConvenioEstacao", tpString},
    {"ConvenioNossoNumeroBanco", tpBoolean},
};

// N is deduced from the array, so a new row needs no count changed here.
template <size_t N>
TListaMapeamentoJSON* listaDeCampos(const Campo (&campos)[N])
{
    // Held by a unique_ptr while it fills, so an exception from an allocation frees the partial
    // list.
    auto lista = std::make_unique<TListaMapeamentoJSON>();
    for (const Campo& c : campos) {
        // Table names are read as Latin-1, so a character outside that set would come out wrong.
        const QString coluna = QString::fromLatin1(c.coluna);
        // The column serves twice, as key and inside the entry: row VALOR is stored under "VALOR"
        // with column "VALOR" and API field "TituloValor".
        lista->Add(coluna, std::make_unique<TDeDadosParaJSON>(coluna, QString::fromLatin1(c.api), c.tipo));
    }
    // From here the raw pointer owns the list, and LiberarListaMapeamento must be what ends it.
    return lista.release();
}

template <size_t N>
TListaMapeamentoJSON* listaDeChaves(const Chave (&chaves)[N])
{
    auto lista = std::make_unique<TListaMapeamentoJSON>();
    // Both names in the entry stay empty, so a reader takes the field name from Chave(i), not from
    // NomeColunaAPI().
    for (const Chave& c : chaves)
        lista->Add(QString::fromLatin1(c.nome), std::make_unique<TDeDadosParaJSON>(QString(), QString(), c.tipo));
    return lista.release();
}

}  // namespace

void InicializarMapasJSON()
{
    // Without this a second call would leak the earlier lists. It also leaves all five globals
    // null, so if a build below throws, those not yet built are null and FinalizarMapasJSON can
    // still clean up. Pointers or references taken from the former lists dangle afterwards.
    FinalizarMapasJSON();
    MapaCamposTitulo = listaDeCampos(kCamposTitulo);
    MapaCamposImpressao = listaDeCampos(kCamposImpressao);
    MapaCamposCedente = listaDeChaves(kCamposCedente);
    MapaCamposConta = listaDeChaves(kCamposConta);
    MapaCamposConvenio = listaDeChaves(kCamposConvenio);
}

void FinalizarMapasJSON()
{
    LiberarListaMapeamento(MapaCamposTitulo);
    LiberarListaMapeamento(MapaCamposImpressao);
    LiberarListaMapeamento(MapaCamposCedente);
    LiberarListaMapeamento(MapaCamposConta);
    LiberarListaMapeamento(MapaCamposConvenio);
}

// Takes the pointer by reference so that the caller's own variable is reset, which makes a
// repeated call harmless: deleting null does nothing.
void LiberarListaMapeamento(TListaMapeamentoJSON*& lista)
{
    TListaMapeamentoJSON* l = lista;
    // Cleared before the delete, so the variable never points at a list being destroyed.
    lista = nullptr;
    delete l;  // the list frees its entries
}

}  // namespace zorla
