/*
 * Lists the suppliers of the session's company with a count at the end. There is nothing to fill
 * in: the constructor only registers and links the layout, and armarConsulta hands over one fixed
 * text, the same for every engine. The layout's fields are columns of VW_Suplidores, so a column
 * renamed in the view must be renamed here too.
 */
#include "TfmRListadoDeSuplidor.h"

#include "DisenoDeReporte.h"
#include "TDM.h"

namespace velmar {

namespace {

Diseno disenoSuplidores() {
    DisenoReporte d;
    d.nombre = QStringLiteral("ppRRep");
    d.titulo = QStringLiteral("LISTADO DE SUPLIDORES");
    d.columnas = {{QStringLiteral("CODIGO"), QStringLiteral("IdSuplidor"), 18, {}},
                  {QStringLiteral("NOMBRE"), QStringLiteral("SuplidorNombre"), 52, {}},
                  {QStringLiteral("CONTACTO"), QStringLiteral("ContactoNombre"), 34, {}},
                  {QStringLiteral("TELEFONO"), QStringLiteral("Telefono1"), 24, {}},
                  {QStringLiteral("DIRECCION"), QStringLiteral("DireccionComercial"), 70, {}, true}};
    d.resumenCuenta = QStringLiteral("Total Suplidor = ");
    return disenoDeReporte(d);
}

} // namespace

// The view holds every company's suppliers: the listing keeps to the session's.
const QString TfmRListadoDeSuplidor::shDatos =
    QStringLiteral("SELECT * FROM VW_Suplidores WHERE IdCompania = :pCompania ORDER BY SuplidorNombre");

TfmRListadoDeSuplidor::TfmRListadoDeSuplidor(TDM &tdm, QWidget *padre)
    : VentanaDeReporte(tdm, padre, QStringLiteral("fmRListadoDeSuplidor"), QStringLiteral("Listado de suplidores"),
                       1007, QSize(340, 380)) {
    agregarDiseno(QStringLiteral("ppRRep"), disenoSuplidores);
    vincularDiseno(1, QStringLiteral("ppRRep"));
    FormCreate();
}

// The text names only :pCompania, so the branch passed along does not narrow the list, and the
// empty criteria add no other condition.
ConsultaReporte TfmRListadoDeSuplidor::armarConsulta() {
    return armarTextoGuardado(shDatos, tdm_.Sesion.IdCompania, tdm_.Sesion.IdSucursal, {});
}

} // namespace velmar
