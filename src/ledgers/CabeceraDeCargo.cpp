/*
 * Builds and binds the header boxes of a balance charge, and turns the header record into the
 * DatosCargo the engine takes. The bound boxes work straight on the record in `datos_`, while the
 * rate box is filled and read by hand. A chosen currency leads to ActualizarTasa and a typed rate
 * to tasaEscrita; both write Tasa and TasaL as a pair and set the flag that tells the engine
 * whether to keep that rate. A save checks faltante and then hands over datos().
 */
#include "CabeceraDeCargo.h"

#include "CajaFecha.h"
#include "CajaNumero.h"
#include "CascadaListas.h"
#include "ComboConsulta.h"
#include "EnlaceDatos.h"
#include "LimiteDeCaracteres.h"
#include "Mensajes.h"
#include "TDM.h"

#include <QLabel>
#include <QLineEdit>

namespace velmar {

std::vector<Campo> camposDeCargo() {
    using T = Campo::Tipo;
    std::vector<Campo> c;
    // The names are the keys that valor and setValor use below, so a name changed here has to
    // change in datos() and in the bindings too.
    for (const char *entero : {"IdCompania", "IdSucursal", "IdDocumento", "IdTransaccion", "Numero", "IdPais",
                               "IdEstado", "IdCiudad", "IdZip"})
        c.emplace_back(QString::fromLatin1(entero), T::Entero);
    c.emplace_back(QStringLiteral("Fecha"), T::FechaHora);
    for (const char *texto : {"IdMoneda", "strNumero", "IdContacto", "ContactoNombre", "Direccion", "Referencia",
                              "IdTermino", "IdVendedor", "TipoCF", "NCF", "TipoCG", "IdCuenta", "IdCuentaImp",
                              "IdCuentaRet", "ReferenciaDePago", "FormaDePago", "Banco"})
        c.emplace_back(QString::fromLatin1(texto));
    // Rates are floating point, held as they are.
    c.emplace_back(QStringLiteral("Tasa"));
    c.emplace_back(QStringLiteral("TasaL"));
    for (const char *monto :
         {"Monto", "SubTotal", "Impuesto", "OtrosImpuestos", "PctRetencionImpuesto", "MontoAPagar"}) {
        c.emplace_back(QString::fromLatin1(monto), T::Dinero);
        c.back().formato = QStringLiteral("#,##0.00");
    }
    return c;
}

CabeceraDeCargo::CabeceraDeCargo(TDM &tdm, CargoABalance &motor, ConjuntoDatos &datos, EnlaceDatos &enlace,
                                 CascadaListas &listas, QWidget *padre)
    : tdm_(tdm), motor_(motor), datos_(datos) {
    // Qt's default tab order follows the order in which sibling widgets are created, so moving one
    // of these blocks moves its box in the tab walk.
    dxFecha = new CajaFecha(tdm.FechaServidor(), padre);
    dxFecha->setObjectName(QStringLiteral("dxFecha"));
    enlace.enlazar(dxFecha, QStringLiteral("Fecha"));
    const auto lista = [&](const char *nombre, const char *campo, ListaConsulta::Definicion d) {
        auto *c = new ComboConsulta(padre);
        c->setObjectName(QString::fromLatin1(nombre));
        listas.agregar(c, QString::fromLatin1(campo), std::move(d));
        return c;
    };
    // The connection below uses activated, which Qt emits for a user's choice and not for a change
    // made by code. Loading a saved charge therefore does not replace its stored rate with
    // today's.
    cmbMoneda = lista("cmbMoneda", "IdMoneda", ListaConsulta::deCompania("Monedas", "IdMoneda", "MonedaNombre"));
    // The rate follows the currency chosen.
    QObject::connect(cmbMoneda, &QComboBox::activated, cmbMoneda, [this] { ActualizarTasa(); });
    txtTasa = new CajaNumero(2, padre);
    txtTasa->setObjectName(QStringLiteral("txtTasa"));
    txtTasa->setFormato(QStringLiteral("#,##0.00"));
    // Reached by a click, as the other boxes beside the ones Tab walks.
    txtTasa->setFocusPolicy(Qt::ClickFocus);
    // The slot holds `this` but its context is the box, so the connection ends with the box and
    // not with this object. The CabeceraDeCargo has to live as long as its boxes can emit.
    QObject::connect(txtTasa, &CajaNumero::dejada, txtTasa, [this] { tasaEscrita(); });
    // "58,50" read any other way would be a rate never typed: the box shows its rate back and says so.
    QObject::connect(txtTasa, &CajaNumero::textoNoLeido, txtTasa,
                     [] { Mensajes::advertencia(QString::fromUtf8(TasaNoValida)); });
    lblTasa = new QLabel(QStringLiteral(" x 1"), padre);
    lblTasa->setObjectName(QStringLiteral("lblTasa"));
    txtMonto = new CajaNumero(2, padre);
    txtMonto->setObjectName(QStringLiteral("txtMonto"));
    txtMonto->setTitulo(QStringLiteral("Monto"));
    txtMonto->setFormato(QStringLiteral("#,##0.00"));
    enlace.enlazar(txtMonto, QStringLiteral("Monto"));
    dxReferencia = new QLineEdit(padre);
    dxReferencia->setObjectName(QStringLiteral("dxReferencia"));
    limitarCaracteres(dxReferencia, 20);
    enlace.enlazar(dxReferencia, QStringLiteral("Referencia"));
    cmbTermino = lista("cmbTermino", "IdTermino", ListaConsulta::deCompania("Terminos", "IdTermino", "TerminoNombre"));
    cmbVendedor =
        lista("cmbVendedor", "IdVendedor", ListaConsulta::deCompania("Vendedores", "IdVendedor", "VendedorNombre"));
}

// Does nothing unless the record is being edited, so a charge that is only being looked at keeps
// the rate it was saved with.
void CabeceraDeCargo::ActualizarTasa() {
    if (!datos_.editando()) return;
    const double tasa = motor_.tasaActual(datos_.valor(QStringLiteral("IdMoneda")).toString());
    const double tasaL = tdm_.FactorDeTasa(tasa);
    datos_.setValor(QStringLiteral("Tasa"), tasa);
    datos_.setValor(QStringLiteral("TasaL"), tasaL);
    // The currency's rate has replaced whatever was typed, so a new charge may read it afresh when
    // it is saved.
    tasaEscrita_ = false;
    mostrarTasa();
}

void CabeceraDeCargo::mostrarTasa() {
    txtTasa->setValor(Dinero::desdeDouble(datos_.valor(QStringLiteral("TasaL")).toDouble()));
}

// Every way out goes through mostrarTasa, so a refused entry is overwritten with the stored rate.
// The comparison is made in Dinero, the form in which mostrarTasa gave the rate to the box;
// compared as doubles, digits lost in that conversion could pass for a new rate.
void CabeceraDeCargo::tasaEscrita() {
    const std::optional<Dinero> v = txtTasa->valor();
    const double anterior = datos_.valor(QStringLiteral("TasaL")).toDouble();
    // An empty or zero rate, or one left as it was, changes nothing.
    if (!datos_.editando() || !v || *v <= Dinero() || *v == Dinero::desdeDouble(anterior)) return mostrarTasa();
    const double tasaL = v->aDouble();
    // The shown rate and the stored one are each other's factor.
    datos_.setValor(QStringLiteral("TasaL"), tasaL);
    datos_.setValor(QStringLiteral("Tasa"), tdm_.FactorDeTasa(tasaL));
    // From here CargoABalance::grabar takes this Tasa; without the flag it would read the
    // currency's rate and drop the typed one.
    tasaEscrita_ = true;
    mostrarTasa();
}

// The record must already be in edit, or ActualizarTasa returns at once. It also reads IdMoneda
// from the record, so the currency is set before it is called.
void CabeceraDeCargo::nuevoRegistro() {
    datos_.setValor(QStringLiteral("Fecha"), QDateTime(tdm_.FechaServidor(), QTime(0, 0)));
    datos_.setValor(QStringLiteral("IdMoneda"), tdm_.Sesion.IdSMoneda);
    datos_.setValor(QStringLiteral("IdCompania"), tdm_.Sesion.IdCompania);
    datos_.setValor(QStringLiteral("IdSucursal"), tdm_.Sesion.IdSucursal);
    datos_.setValor(QStringLiteral("Monto"), QVariant::fromValue(Dinero()));
    ActualizarTasa();
}

// Reports one missing box at a time, the currency first.
QString CabeceraDeCargo::faltante() const {
    if (datos_.valor(QStringLiteral("IdMoneda")).toString().isEmpty())
        return QStringLiteral("Debe especificar la moneda.");
    if (datos_.valor(QStringLiteral("IdTermino")).toString().isEmpty())
        return QStringLiteral("Debe especificar el término.");
    return {};
}

// Read from the record at each call, so it follows the term now chosen. CargoABalance::modificar
// keeps a counter payment only when this number is 0.
int CabeceraDeCargo::diasVencimiento() const {
    return motor_.diasVencimiento(datos_.valor(QStringLiteral("IdTermino")).toString());
}

// Marca is not filled here: a caller that wants modificar to refuse a charge changed since its
// load has to add the mark itself.
DatosCargo CabeceraDeCargo::datos() const {
    DatosCargo d;
    // An empty id reads as 0, which is how DatosCargo marks a new charge.
    d.Id = datos_.valor(QStringLiteral("IdTransaccion")).toInt();
    d.Fecha = datos_.valor(QStringLiteral("Fecha")).toDateTime();
    d.Tasa = datos_.valor(QStringLiteral("Tasa")).toDouble();
    d.TasaL = datos_.valor(QStringLiteral("TasaL")).toDouble();
    d.TasaEscrita = tasaEscrita_;
    // Pairs each field name with the member it fills, so a new text field needs one row here and
    // its name in camposDeCargo. A field with no value gives a null QString, which the engine's
    // textoONulo later stores as NULL.
    const std::pair<const char *, QString DatosCargo::*> textos[] = {
        {"IdContacto", &DatosCargo::IdContacto},
        {"IdMoneda", &DatosCargo::IdMoneda},
        {"Referencia", &DatosCargo::Referencia},
        {"IdTermino", &DatosCargo::IdTermino},
        {"IdVendedor", &DatosCargo::IdVendedor},
        {"TipoCF", &DatosCargo::TipoCF},
        {"NCF", &DatosCargo::NCF},
        {"TipoCG", &DatosCargo::TipoCG},
        {"IdCuenta", &DatosCargo::IdCuenta},
        {"IdCuentaImp", &DatosCargo::IdCuentaImp},
        {"IdCuentaRet", &DatosCargo::IdCuentaRet},
        {"ReferenciaDePago", &DatosCargo::ReferenciaDePago},
        {"FormaDePago", &DatosCargo::FormaDePago},
        {"Banco", &DatosCargo::Banco}};
    for (const auto &[campo, miembro] : textos)
        d.*miembro = datos_.valor(QLatin1String(campo)).toString();
    const std::pair<const char *, Dinero DatosCargo::*> montos[] = {
        {"Monto", &DatosCargo::Monto},
        {"SubTotal", &DatosCargo::SubTotal},
        {"Impuesto", &DatosCargo::Impuesto},
        {"OtrosImpuestos", &DatosCargo::OtrosImpuestos},
        {"PctRetencionImpuesto", &DatosCargo::PctRetencionImpuesto},
        {"MontoAPagar", &DatosCargo::MontoAPagar}};
    for (const auto &[campo, miembro] : montos)
        d.*miembro = Dinero::desdeVariant(datos_.valor(QLatin1String(campo)));
    return d;
}

} // namespace velmar
