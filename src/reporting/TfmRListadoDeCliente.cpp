/*
 * Builds the customer listing window and its built-in layout, one block per salesperson with a
 * count of customers and a count of them all at the end. The constructor registers the layout
 * under the same name it is linked by. Each call of armarConsulta then reads the salesperson box
 * afresh and hands it to armarTextoGuardado together with the text from shDatos.
 */
#include "TfmRListadoDeCliente.h"

#include "Dialecto.h"
#include "DisenoDeReporte.h"
#include "TDM.h"

#include <QComboBox>

namespace velmar {

namespace {

Diseno disenoClientes() {
    DisenoReporte d;
    d.nombre = QStringLiteral("ppRRep");
    d.titulo = QStringLiteral("LISTADO DE CLIENTES");
    d.etiquetas = {QStringLiteral("pplblFiltro")};
    d.columnas = {{QStringLiteral("SEC."), QStringLiteral("Secuencia"), 10, {}},
                  {QStringLiteral("CODIGO"), QStringLiteral("IdCliente"), 18, {}},
                  {QStringLiteral("NOMBRE"), QStringLiteral("ClienteNombre"), 48, {}},
                  {QStringLiteral("CONTACTO"), QStringLiteral("ContactoNombre"), 32, {}},
                  {QStringLiteral("TELEFONO"), QStringLiteral("Telefono1"), 22, {}},
                  {QStringLiteral("DIRECCION"), QStringLiteral("DireccionComercial"), 66, {}, true}};
    // The block breaks on VendedorNombre, so shDatos must go on sorting by that field first;
    // otherwise one salesperson would appear in several blocks, each with a partial count.
    GrupoReporte vendedor{QStringLiteral("VendedorNombre"), {}, {}, {}};
    vendedor.mantenerJunto = true;
    vendedor.camposCabecera = {QStringLiteral("VendedorNombre")};
    vendedor.cuenta = QStringLiteral("#,##0");
    d.grupos = {vendedor};
    d.resumenCuenta = QStringLiteral("Total Cliente = ");
    return disenoDeReporte(d);
}

} // namespace

// The view holds every company's customers: the listing keeps to the session's.
QString TfmRListadoDeCliente::shDatos(db::Motor motor) {
    // COALESCE gives customers with no Secuencia a common sort value, since engines differ on
    // where NULL goes; among equal values the name decides.
    return QStringLiteral("SELECT * FROM VW_Clientes WHERE IdCompania = :pCompania AND %1 ORDER BY VendedorNombre, "
                          "COALESCE(Secuencia, ''), ClienteNombre")
        .arg(db::dialecto(motor).comienzaCon(QStringLiteral("VendedorNombre"), QStringLiteral(":pVendedor")));
}

TfmRListadoDeCliente::TfmRListadoDeCliente(TDM &tdm, QWidget *padre)
    : VentanaDeReporte(tdm, padre, QStringLiteral("fmRListadoDeCliente"), QStringLiteral("Listado de clientes"), 1114,
                       QSize(340, 380)) {
    agregarDiseno(QStringLiteral("ppRRep"), disenoClientes);
    vincularDiseno(1, QStringLiteral("ppRRep"));
    FormCreate();
    crearVendedor();
}

ConsultaReporte TfmRListadoDeCliente::armarConsulta() {
    // The label takes the same text that is bound to :pVendedor below, so the heading and the
    // filter agree. As a prefix, MAR brings both MARIA and MARCOS.
    fijarEtiqueta(QStringLiteral("pplblFiltro"), QStringLiteral("Vendedor: ") + cmbVendedor->currentText());
    return armarTextoGuardado(
        shDatos(tdm_.Velmar().motor()), tdm_.Sesion.IdCompania, tdm_.Sesion.IdSucursal,
        {{{}, QStringLiteral("pVendedor"), cmbVendedor->currentText(), {}, CriterioReporte::Comparacion::Prefijo}});
}

} // namespace velmar
