#pragma once
// A fixed map from the columns of the ERP's boleto data to the field names of the outside boleto-registration
// API, with the JSON type of each field, ready for a caller that writes a row of title data as the API's
// JSON. The map is five ordered lists of (key, entry), built when the library loads and freed when it
// unloads (CargaCobranca.h); in between they do not change and their users only read them.
//
//   MapaCamposTitulo     59 entries: the title's fields. The key is the entry's ERP column; 26 entries
//                        have an empty key and column and are found by position only.
//   MapaCamposImpressao   1 entry: TIPO_IMPRESSAO_PLUGBOLETO.
//   MapaCamposCedente    11, MapaCamposConta 10, MapaCamposConvenio 15 entries: the key is the API field's
//                        name and the entry's column and API field are both empty.
//
// Names stand as the API and the ERP spell them, case included (titulocodprotesto); the dates are texts.
// Nothing in the library turns a row into JSON.

#include <QString>

#include <memory>
#include <utility>
#include <vector>

namespace zorla {

enum TJSONTipoCampo { tpString, tpNumeric, tpInteger, tpBoolean, tpDate, tpDateTime, tpMoney };

// One entry of the map.
class TDeDadosParaJSON {
public:
    TDeDadosParaJSON(const QString& ANomeColunaDataSet, const QString& ANomeColunaAPI,
                     TJSONTipoCampo ATipoDoCampoJSon)
        : nomeColunaDataSet_(ANomeColunaDataSet), nomeColunaAPI_(ANomeColunaAPI), tipo_(ATipoDoCampoJSon)
    {
    }

    // The ERP column (dataset field) the value comes from; empty when there is none.
    const QString& NomeColunaDataSet() const { return nomeColunaDataSet_; }
    void setNomeColunaDataSet(const QString& valor) { nomeColunaDataSet_ = valor; }
    // The API field the value goes to.
    const QString& NomeColunaAPI() const { return nomeColunaAPI_; }
    void setNomeColunaAPI(const QString& valor) { nomeColunaAPI_ = valor; }
    TJSONTipoCampo TipoDoCampoJSON() const { return tipo_; }
    void setTipoDoCampoJSON(TJSONTipoCampo valor) { tipo_ = valor; }

private:
    QString nomeColunaDataSet_;
    QString nomeColunaAPI_;
    TJSONTipoCampo tipo_;
};

// An ordered list of (key, entry) that owns its entries; keys may be empty or repeated.
class TListaMapeamentoJSON {
public:
    int Count() const { return int(itens_.size()); }
    // Position i, 0-based (the caller keeps i below Count()).
    const QString& Chave(int i) const { return itens_.at(size_t(i)).first; }
    const TDeDadosParaJSON& Entrada(int i) const { return *itens_.at(size_t(i)).second; }
    // The position of the first entry under the key, or -1.
    int IndexOf(const QString& chave) const;

    void Add(const QString& chave, std::unique_ptr<TDeDadosParaJSON> entrada);

private:
    std::vector<std::pair<QString, std::unique_ptr<TDeDadosParaJSON>>> itens_;
};

// The five lists; null before InicializarMapasJSON and after FinalizarMapasJSON.
extern TListaMapeamentoJSON* MapaCamposTitulo;
extern TListaMapeamentoJSON* MapaCamposImpressao;
extern TListaMapeamentoJSON* MapaCamposCedente;
extern TListaMapeamentoJSON* MapaCamposConta;
extern TListaMapeamentoJSON* MapaCamposConvenio;

// Builds the five lists, in this order (lists already built are freed first).
void InicializarMapasJSON();
// Frees the five lists, in the same order.
void FinalizarMapasJSON();
// Frees one list with its entries and sets the variable to null; a null variable is left alone.
void LiberarListaMapeamento(TListaMapeamentoJSON*& lista);

}  // namespace zorla
