#pragma once
// "Masivo de clientes": picks customers by category and sub-category, then prints a letter to
// each, e-mails them, or e-mails each a saved quotation.
#include "ResultadoSalida.h"

#include <QWidget>
#include <functional>
#include <memory>

class QCheckBox;
class QComboBox;
class QPushButton;
class QTreeWidget;

namespace velmar {

class DocumentoImpreso;
class TDM;
class TfmDlgEmailAll;

class TfmMasivoDeClientes : public QWidget {
    Q_OBJECT
public:
    explicit TfmMasivoDeClientes(TDM &tdm, QWidget *padre = nullptr);
    ~TfmMasivoDeClientes() override;

    // The quotation laid out for a customer; the quotation window sets it at start-up.
    static std::function<std::unique_ptr<DocumentoImpreso>(int idOrden, const QString &idCliente)> imprimirCotizacion;

    QComboBox *cbCategoria, *cbSubCategoria;
    QCheckBox *ckEmail, *ckFax, *ckTodos;
    QPushButton *btRefrescar, *btExpandir, *btContraer, *btImprimir, *btDisenar, *btEmail, *btCotizacion, *btCargo;
    QTreeWidget *tvClientes;
    // The mass e-mail dialog, which holds the list for the window's whole life.
    TfmDlgEmailAll *dlgEmail;
    // Prints the letters: with the print dialog the first time, straight to the printer after.
    std::function<ResultadoSalida(const DocumentoImpreso &documento, bool conDialogo)> imprimirCarta;

    void RefrescarClick();
    void ImprimirClick();
    void EmailClick();
    void CotizacionClick();
    // "Cargo a balance $": the receivables' charge dialog (registered by class), owned by this
    // window, works on the list of the mass e-mail dialog; the list then shows what it processed.
    void CargoABalanceClick();
    void TodosClick(bool marcar);

private:
    void leerSubCategorias();
    void mostrarLista();
    // Tick marks back into the list.
    void tomarMarcas();
    // A quotation of the session's branch by its number; 0 when none.
    int cotizacionPorNumero(const QString &numero, const QDate &desde, const QDate &hasta);

    TDM &tdm_;
    bool impreso_ = false;
};

} // namespace velmar
