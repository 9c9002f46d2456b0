/*
 * Adds a supplier invoice's fiscal data to the shared charge window. The extra boxes are bound to
 * the same record as the base's, and the hooks fill that record for a new charge, a chosen
 * supplier or a loaded charge. Leaving the amount splits it into base and tax, and leaving the tax
 * box works the base out again from the tax. Before a save, the expense type is checked, a cash
 * term asks for its payment, and the receipt number is checked last.
 */
#include "TfmCargoBalanceCxp.h"

#include "CajaCodigo.h"
#include "CajaNumero.h"
#include "CascadaListas.h"
#include "ComboConsulta.h"
#include "EnlaceDatos.h"
#include "LimiteDeCaracteres.h"
#include "Mensajes.h"
#include "PasoDePago.h"
#include "TDM.h"
#include "TfmDlgBuscarSuplidor.h"
#include "TfmDlgComentario.h"
#include "TfmDlgPagoDinamico.h"

#include <QAction>
#include <QComboBox>
#include <QEvent>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QSignalBlocker>
#include <QSqlQuery>
#include <QStandardItemModel>
#include <QToolBar>
#include <algorithm>

namespace velmar {

namespace {
// The query's columns 10 to 13 are the supplier's own, and contactoLeido reads them by position.
// Moving or adding a column here means changing the numbers there.
const PerfilDeCargo perfilCxp{false,
                              "fmCargoBalanceCxp",
                              "Cargo a balance CXP",
                              "CARGO A BALANCE CXP",
                              TfmCargoBalanceCxp::IdVentana,
                              "Suplidor:",
                              100,
                              "Debe especificar el Suplidor.",
                              "CargoBalanceCxp",
                              2,
                              "SELECT IdSuplidor, SuplidorNombre, IdMoneda, IdTermino, IdVendedor, Direccion, IdPais, "
                              "IdEstado, IdCiudad, IdZip, prNCF, ConImpuesto, TipoCF, TipoCG FROM Suplidores WHERE "
                              "IdCompania = :c AND IdSuplidor = :k",
                              "'01', '11', '13'"};

Dinero monto(const ConjuntoDatos &d, const char *campo) { return Dinero::desdeVariant(d.valor(QLatin1String(campo))); }
void ponerMonto(ConjuntoDatos &d, const char *campo, Dinero v) {
    d.setValor(QLatin1String(campo), QVariant::fromValue(v));
}
} // namespace

TfmCargoBalanceCxp::TfmCargoBalanceCxp(TDM &tdm, QWidget *padre) : TfmCargoBalance(tdm, perfilCxp, padre) {
    CabeceraDeCargo &c = *cabecera();
    // The salesperson is not asked of a supplier.
    c.cmbVendedor->hide();
    lblVendedor->hide();
    const auto numero = [this](const char *nombre, const char *campo, const char *titulo, int decimales) {
        auto *n = new CajaNumero(decimales, this);
        n->setObjectName(QString::fromLatin1(nombre));
        n->setTitulo(QString::fromUtf8(titulo));
        n->setFormato(decimales ? QStringLiteral("#,##0.00") : QStringLiteral("#,##0"));
        dsDatos->enlazar(n, QString::fromLatin1(campo));
        return n;
    };
    txtImpuesto = numero("txtImpuesto", "Impuesto", "Impuesto", 2);
    txtOtrosImpuestos = numero("txtOtrosImpuestos", "OtrosImpuestos", "10% Ret.", 2);
    dxNCF = new QLineEdit(this);
    dxNCF->setObjectName(QStringLiteral("dxNCF"));
    limitarCaracteres(dxNCF, 19);
    dxNCF->setStyleSheet(QStringLiteral("color: red;"));
    dsDatos->enlazar(dxNCF, QStringLiteral("NCF"));
    spPctRetencion = new CajaGiro(0, this);
    spPctRetencion->setObjectName(QStringLiteral("spPctRetencion"));
    spPctRetencion->setTitulo(QStringLiteral("Ret. %"));
    spPctRetencion->setRange(0, 100);
    // A whole percentage: the header takes each value the arrows or the keys give, and the box
    // shows the header's whenever it changes.
    connect(spPctRetencion, &CajaGiro::valueChanged, this, [this] {
        // Written only when the value differs and the record is being edited, so a box that merely
        // repeats the record's percentage does not touch it again.
        const Dinero v(spPctRetencion->entero());
        if (dxDatos->editando() && monto(*dxDatos, "PctRetencionImpuesto") != v)
            ponerMonto(*dxDatos, "PctRetencionImpuesto", v);
    });
    connect(dxDatos, &ConjuntoDatos::registroCambiado, spPctRetencion, [this] {
        // Without the blocker, showing the record's value would fire valueChanged and write it
        // back to the record.
        const QSignalBlocker quieto(spPctRetencion);
        // Dinero keeps an integer scaled by Escala, so rounding to no decimals and dividing by the
        // scale gives the whole number: 18 is held as 18 times Escala and comes out as 18.
        spPctRetencion->setValue(int(monto(*dxDatos, "PctRetencionImpuesto").redondear(0).crudo() / Dinero::Escala));
    });
    const auto lista = [this](const char *nombre, const char *campo, ListaConsulta::Definicion d,
                              QStringList padres = {}) {
        auto *l = new ComboConsulta(this);
        l->setObjectName(QString::fromLatin1(nombre));
        l->setFocusPolicy(Qt::ClickFocus);
        listas_->agregar(l, QString::fromLatin1(campo), std::move(d), std::move(padres));
        return l;
    };
    cmbTipoCG = lista("cmbTipoCG", "TipoCG",
                      ListaConsulta::deCompania("ncf_TiposCG", "TipoCG", "TipoCGNombre", {},
                                                {QStringLiteral("TipoCG"), QStringLiteral("TipoCGNombre")}));
    // The amount's accounts are those of costs and expenses of the chosen type.
    cmbCuenta = new QComboBox(this);
    cmbCuenta->setObjectName(QStringLiteral("cmbCuenta"));
    cmbCuenta->setFocusPolicy(Qt::ClickFocus);
    dsDatos->enlazar(cmbCuenta, QStringLiteral("IdCuenta"), &cuentas_, 0, 1);
    connect(cmbTipoCG, &QComboBox::activated, this, [this] { leerCuentas(); });
    // One definition serves both the tax and the retention account, as the helper takes its own
    // copy. The fixed filter limits the two lists to accounts of type "Activo".
    ListaConsulta::Definicion activos =
        ListaConsulta::deCompania("cCuentas", "IdCuenta", "CuentaNombre", {}, {QStringLiteral("IdCuenta")});
    activos.fijos = {{QStringLiteral("Tipo"), QStringLiteral("Activo")}};
    cmbCuentaImp = lista("cmbCuentaImp", "IdCuentaImp", activos);
    cmbCuentaRet = lista("cmbCuentaRet", "IdCuentaRet", activos);
    spPctRetencion->setFocusPolicy(Qt::ClickFocus);

    const std::tuple<const char *, QWidget *, QWidget *> fiscales[] = {
        {"Impuesto:", txtImpuesto, cmbCuentaImp},
        {"10% Ret.:", txtOtrosImpuestos, cmbCuentaRet},
        {"NCF:", dxNCF, nullptr},
        {"Tipo CG:", cmbTipoCG, nullptr},
        {"Ret. %:", spPctRetencion, nullptr},
    };
    // The fiscal rows start below what the base has already laid out. Column 3 takes the caption,
    // 4 the editor and 5 the account that goes with it, if there is one.
    int fila = rejilla_->rowCount();
    for (const auto &[titulo, editor, junto] : fiscales) {
        auto *l = new QLabel(QString::fromUtf8(titulo), this);
        l->setBuddy(editor);
        rejilla_->addWidget(l, fila, 3);
        rejilla_->addWidget(editor, fila, 4);
        if (junto) rejilla_->addWidget(junto, fila, 5);
        ++fila;
    }
    rejilla_->addWidget(cmbCuenta, 4, 5); // beside the amount
    // Tab order: amount, tax, other taxes, reference, term, NCF.
    QWidget::setTabOrder(c.txtMonto, txtImpuesto);
    QWidget::setTabOrder(txtImpuesto, txtOtrosImpuestos);
    QWidget::setTabOrder(txtOtrosImpuestos, c.dxReferencia);
    QWidget::setTabOrder(c.dxReferencia, c.cmbTermino);
    QWidget::setTabOrder(c.cmbTermino, dxNCF);
    // Lets eventFilter see the user leave the tax box, which is when the base is worked out again.
    txtImpuesto->installEventFilter(this);

    connect(cmbTipoCF, &QComboBox::activated, this, [this] { tipoCFElegido(); });
    // Runs when the record changes, whether through a load or an edit, so the enabled boxes and
    // the account list follow the record's types. It can run often, which is why leerCuentas
    // returns early for a type it has already read.
    connect(dxDatos, &ConjuntoDatos::registroCambiado, this, [this] {
        HabilitarCamposFiscales();
        leerCuentas();
    });

    dxInfo = new QAction(QStringLiteral("Infomación"), this);
    dxInfo->setObjectName(QStringLiteral("dxInfo"));
    connect(dxInfo, &QAction::triggered, this, [this] { dxInfoClick(); });
    dxBarMenu->addAction(dxInfo);
    resize(660, 310);
}

std::optional<QString> TfmCargoBalanceCxp::buscar(int modo, const QString &texto) {
    TfmDlgBuscarSuplidor dlg(tdm_, this);
    dlg.Buscar(modo, texto, true);
    if (dlg.IdSuplidor.isEmpty()) return std::nullopt;
    return dlg.IdSuplidor;
}

// Money fields start at zero rather than null. Forgetting the last supplier also drops its tax
// flag, so an amount typed before a supplier is chosen is not split: the empty code equals the
// cleared one, nothing is read, and conImpuesto_ stays false.
void TfmCargoBalanceCxp::nuevoRegistro() {
    for (const char *campo : {"SubTotal", "Impuesto", "OtrosImpuestos", "PctRetencionImpuesto", "MontoAPagar"})
        ponerMonto(*dxDatos, campo, Dinero());
    dxDatos->setValor(QStringLiteral("TipoCF"), QStringLiteral("01"));
    dxDatos->setValor(QStringLiteral("IdCuentaImp"), tdm_.Sesion.IdCuentaCompImp);
    dxDatos->setValor(QStringLiteral("IdCuentaRet"), tdm_.Sesion.IdCuentaCompRet);
    suplidorLeido_.clear();
    conImpuesto_ = false;
    HabilitarCamposFiscales();
}

// Keeps the supplier's code and tax flag, which spares CalcularImpuestos a query of its own. For a
// charge loaded for modification it stops there, so the supplier's defaults do not replace the
// fiscal data saved with the charge.
void TfmCargoBalanceCxp::contactoLeido(const QSqlRecord &f) {
    suplidorLeido_ = f.value(0).toString();
    conImpuesto_ = f.value(11).toInt() != 0;
    if (!EsNuevo) return;
    const QString prefijo = f.value(10).toString();
    // Only the first 11 characters are replaced; what was typed after them stays. With prefix
    // "A0100100101" and a box ending in "00000025" after its eleventh character, the result is
    // "A010010010100000025", the 19 characters the box admits.
    if (!prefijo.isEmpty())
        dxDatos->setValor(QStringLiteral("NCF"),
                          prefijo.left(11) + dxDatos->valor(QStringLiteral("NCF")).toString().mid(11));
    // An empty default leaves the record's value alone, so a supplier without a receipt type keeps
    // the "01" set by nuevoRegistro.
    for (const auto &[columna, campo] : {std::pair{12, "TipoCF"}, std::pair{13, "TipoCG"}})
        if (!f.value(columna).toString().isEmpty()) dxDatos->setValor(QLatin1String(campo), f.value(columna));
    HabilitarCamposFiscales();
    leerCuentas();
}

// Copies the saved split as it stands, without calculating it again, so a tax corrected by hand
// survives. The saved columns TotalImpuesto and TotalOtrosImpuestos go to the record's Impuesto
// and OtrosImpuestos.
void TfmCargoBalanceCxp::cargoLeido(const QSqlRecord &f) {
    ponerMonto(*dxDatos, "SubTotal", Dinero::desdeVariant(f.value(QStringLiteral("SubTotal"))));
    ponerMonto(*dxDatos, "Impuesto", Dinero::desdeVariant(f.value(QStringLiteral("TotalImpuesto"))));
    ponerMonto(*dxDatos, "OtrosImpuestos", Dinero::desdeVariant(f.value(QStringLiteral("TotalOtrosImpuestos"))));
    ponerMonto(*dxDatos, "PctRetencionImpuesto", Dinero::desdeVariant(f.value(QStringLiteral("PctRetencionImpuesto"))));
    for (const char *campo : {"NCF", "TipoCG", "IdCuenta", "IdCuentaImp", "IdCuentaRet"})
        dxDatos->setValor(QLatin1String(campo), f.value(QLatin1String(campo)));
    HabilitarCamposFiscales();
    leerCuentas();
}

// Refills the account list only when the type differs from the one last read. cuentasDe_ is
// optional so that "never read" is distinct from an empty type: the first call runs the query even
// when no type is chosen.
void TfmCargoBalanceCxp::leerCuentas() {
    const QString tipo = dxDatos->valor(QStringLiteral("TipoCG")).toString();
    if (cuentasDe_ && *cuentasDe_ == tipo) return;
    cuentasDe_ = tipo;
    cuentas_.clear();
    for (QSqlQuery q = tdm_.Velmar().ejecutar(QStringLiteral("SELECT IdCuenta, CuentaNombre FROM cCuentas WHERE "
                                                             "IdCompania = :c AND TipoCG = :t AND Tipo IN ('Costos', "
                                                             "'Gastos') ORDER BY IdCuenta"),
                                              {{"c", tdm_.Sesion.IdCompania}, {"t", tipo}});
         q.next();)
        cuentas_.appendRow({new QStandardItem(q.value(0).toString()), new QStandardItem(q.value(1).toString())});
    // The model was emptied and filled again under the bound box, so the record's account has to
    // be shown anew.
    dsDatos->mostrar();
}

// Type "13" leaves both boxes disabled. Disabling does not clear a box, so the record keeps
// whatever value was there.
void TfmCargoBalanceCxp::HabilitarCamposFiscales() {
    const QString tipo = dxDatos->valor(QStringLiteral("TipoCF")).toString();
    dxNCF->setEnabled(tipo == u"00" || tipo == u"01");
    txtOtrosImpuestos->setEnabled(tipo == u"11");
}

// Follows a choice made by the user, not a load, so a saved percentage is kept when a charge is
// opened. Choosing "11" sets the retention to 100; another type puts it back to zero, writing only
// if it was not zero already.
void TfmCargoBalanceCxp::tipoCFElegido() {
    if (!dxDatos->editando()) return;
    if (dxDatos->valor(QStringLiteral("TipoCF")).toString() == u"11")
        ponerMonto(*dxDatos, "PctRetencionImpuesto", Dinero(100));
    else if (!monto(*dxDatos, "PctRetencionImpuesto").esCero())
        ponerMonto(*dxDatos, "PctRetencionImpuesto", Dinero());
    HabilitarCamposFiscales();
}

void TfmCargoBalanceCxp::CalcularImpuestos() {
    if (!dxDatos->editando()) return;
    const QString codigo = dxDatos->valor(QStringLiteral("IdContacto")).toString();
    // The flag is read from the database only when the record's supplier is not the one last read,
    // so leaving the amount box repeatedly costs no further queries.
    if (codigo != suplidorLeido_) {
        suplidorLeido_ = codigo;
        conImpuesto_ = tdm_.Velmar()
                           .valor(QStringLiteral("SELECT ConImpuesto FROM Suplidores WHERE IdCompania = :c AND "
                                                 "IdSuplidor = :s"),
                                  {{"c", tdm_.Sesion.IdCompania}, {"s", codigo}})
                           .toInt() != 0;
    }
    // For a supplier whose amounts carry no tax the function writes nothing, and base and taxes
    // keep their present values.
    if (!conImpuesto_) return;
    const Dinero p = tdm_.Sesion.pctImpuestoDeCompra;
    const Dinero total = monto(*dxDatos, "Monto");
    // Without a tax rate the whole amount is the base.
    Dinero subTotal = total, impuesto;
    if (!p.esCero()) {
        impuesto = tdm_.RedondearValor(total / (Dinero(1) + p / Dinero(100)) * p / Dinero(100));
        // The base comes from the tax already rounded, by the same formula eventFilter uses when
        // the tax is typed by hand.
        subTotal = impuesto * Dinero(100) / p;
    }
    ponerMonto(*dxDatos, "SubTotal", subTotal);
    ponerMonto(*dxDatos, "Impuesto", impuesto);
    if (dxDatos->valor(QStringLiteral("TipoCF")).toString() == u"11")
        ponerMonto(*dxDatos, "OtrosImpuestos", subTotal * Dinero(10) / Dinero(100));
}

// Clears the payment fields first, so an earlier attempt at saving leaves nothing behind. A term
// with days to run then returns true with no payment. For 0 days the dialog opens with the whole
// amount, and accepting it copies the payment into the record.
bool TfmCargoBalanceCxp::PagoDeContado() {
    // Only what this save's dialog says is paid.
    for (const char *campo : {"ReferenciaDePago", "FormaDePago", "Banco"})
        dxDatos->setValor(QLatin1String(campo), QVariant());
    ponerMonto(*dxDatos, "MontoAPagar", Dinero());
    if (cabecera()->diasVencimiento() != 0) return true;
    TfmDlgPagoDinamico dlg(tdm_, this);
    const Dinero total = monto(*dxDatos, "Monto");
    if (dlg.Mostrar(dxDatos->valor(QStringLiteral("ContactoNombre")).toString(),
                    dxDatos->valor(QStringLiteral("Referencia")).toString(), total, total) != QDialog::Accepted) {
        cargaArmada_ = false;
        // The term decides whether a payment is asked for, so a user who cancelled is taken there
        // to change it.
        cabecera()->cmbTermino->setFocus();
        return false;
    }
    // The payment's fields this header holds.
    const std::vector<Campo> &campos = dxDatos->campos();
    for (const auto &cambio : aplicarPagoDeMostrador(dlg.Pago()).campos) {
        const QString &campo = cambio.first;
        if (std::any_of(campos.begin(), campos.end(), [&campo](const Campo &c) { return c.nombre == campo; }))
            dxDatos->setValor(campo, cambio.second);
    }
    return true;
}

// Compares the tenth and eleventh characters of the number. "A010010010100000025" has "01" there
// and passes; with "02" in that place it is refused. An empty or too short number is refused as
// well, while types other than "01" pass unchecked.
bool TfmCargoBalanceCxp::ValidarNCF() {
    if (dxDatos->valor(QStringLiteral("TipoCF")).toString() != u"01" || dxNCF->text().mid(9, 2) == u"01") return true;
    Mensajes::informacion(QStringLiteral("El NCF digitado no es de crédito fiscal."));
    return false;
}

// The order matters: a missing expense type stops the save before the payment dialog opens, and a
// cancelled payment skips the number check. If the number is then refused, the accepted payment
// stays in the record only until the next attempt clears it and asks again.
bool TfmCargoBalanceCxp::antesDeGrabar() {
    if (tdm_.Sesion.ncf_Activo && tdm_.Sesion.EmiteNCF &&
        dxDatos->valor(QStringLiteral("TipoCG")).toString().isEmpty()) {
        Mensajes::advertencia(QStringLiteral("Debe especificar el tipo de gasto [Tipo CG]."));
        return false;
    }
    return PagoDeContado() && ValidarNCF();
}

void TfmCargoBalanceCxp::dxInfoClick() {
    const std::pair<const char *, std::vector<const char *>> campos[] = {
        {"Monto",
         {"En este campo se digita el total general de la factura.",
          "{El total general incluye los descuentos, itbis (impuesto), otros impuestos y propinas}"}},
        {"Impuestos",
         {"El sistema extraerá el impuesto del monto especificado, esto asumiendo que",
          "el monto solo contiene el impuesto. En el caso de que el impuesto extraido",
          "del monto por el sistema no coincidad con el itbis presentado en la factura,",
          "el digitador debe de corregir el valor."}},
        {"Tipo CF",
         {"En este campo se digita el tipo de comprobante fiscal, según los tipos", "definidos por la DGII."}},
        {"Tipo CG",
         {"En este campo se digital el tipo de Costo o Gasto, según las clasificaciones", "definidas por la DGII."}}};
    QStringList texto{QStringLiteral("CAMPOS"), QString(40, u'=')};
    // Each heading is underlined to its own length, marker included: "-  Monto" has 8 characters
    // and gets 8 dashes.
    for (const auto &[titulo, lineas] : campos) {
        const QString cabeza = QStringLiteral("-  ") + QString::fromUtf8(titulo);
        texto << QString() << cabeza << QString(cabeza.size(), u'-');
        for (const char *l : lineas)
            texto << QStringLiteral("   ") + QString::fromUtf8(l);
    }
    TfmDlgComentario dlg(this);
    dlg.setWindowTitle(QStringLiteral("Información"));
    dlg.Mostrar(texto.join(u'\n'));
}

// A tax corrected by hand moves the base with it: 36 at a rate of 18 gives 200. This applies
// whatever the supplier's tax flag says, and a zero rate leaves the base alone. The event still
// goes on to the base class, which has its own handling.
bool TfmCargoBalanceCxp::eventFilter(QObject *objeto, QEvent *evento) {
    if (objeto == txtImpuesto && cajaDejada(evento) && dxDatos->editando()) {
        const Dinero p = tdm_.Sesion.pctImpuestoDeCompra;
        if (!p.esCero()) ponerMonto(*dxDatos, "SubTotal", monto(*dxDatos, "Impuesto") * Dinero(100) / p);
    }
    return TfmCargoBalance::eventFilter(objeto, evento);
}

} // namespace velmar
