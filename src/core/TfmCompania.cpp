/*
 * Builds the company window on top of TfmDatos: tabbed pages of editors bound to the company row,
 * and two grids with datasets of their own for the fiscal ranges and receipt types. The
 * constructor first sets the rights and the company condition, then passes the Companias dataset
 * to FormCreate, and only after that builds the pages, which need the dataset and its link. The
 * company row is saved by the inherited buttons, with hooks here that fill defaults and the
 * company number. The grids save through their own button bars, whose hooks trim the keys and
 * check a range against its earlier values in rangoAnterior_.
 */
#include "TfmCompania.h"

#include "CascadaListas.h"
#include "PaginasDeDatos.h"
#include "TDM.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QTabWidget>
#include <QVBoxLayout>

namespace velmar {

namespace {
// Caption and column of each switch, shown in this order. The column is what binds the box to the
// row and must match the table exactly, whereas the caption can be reworded freely.
const std::pair<const char *, const char *> configuracion[] = {
    {"Expresar descuentos en porciento (%)", "DescuentoPorPct"},
    {"Hacer Split de Facturas e Impuestos", "HacerSplitFactImp"},
    {"Orden de Compra en Cxp", "OrdenDeCompraEnCxc"},
    {"Reserva en Inventario", "ConReservaEnInventario"},
    {"Descuento sin impuesto en Ingreso", "DescuentoIngresoSinImpuesto"},
    {"Costo Global en Recibo de Mercancía", "RecMercCostoGlobal"},
    {"Notificar Crédito en Devoluciones", "NotificarCreditoEnDevolucion"},
    {"Bloquear facturas saldadas", "BloquearFacturasSaldadas"},
    {"Iniciar Sesión por Transacciones", "IniciarSesionPorTransacciones"},
    {"Permitir Movimiento de Inventario en Negativo", "PermitirMovimientoDeInventarioEnNegativo"},
    {"No llenar grid en consulta de inventario", "ConsultaInvNoLlenarGrid"},
    {"Buscar por código en consulta de inventario", "ConsultaInvPorCodigo"},
    {"Verificar duplicidad de productos en transacciones", "VerificarDuplicidadEnTransacciones"},
    {"Sin generación de Cxp en Orden Comp. o Rec.Merc.", "SinCxpAuto"},
};

// One account box: the company column that stores the account, its label, and the Tipo that the
// accounts offered in its list must have.
struct Cuenta {
    const char *columna, *titulo, *tipo;
};
// The page builder walks this list by pointer with a fixed count of six, so adding or removing an
// entry means changing that loop too.
const Cuenta cuentasVentas[] = {
    {"IdCuentaCxc", "Ctas por cobrar:", "Activo"}, {"IdCuentaVta", "Ventas:", "Ingreso"},
    {"IdCuentaVtaDesc", "Descuentos:", "Ingreso"}, {"IdCuentaVtaImp", "Impuestos:", "Pasivo"},
    {"IdCuentaVtaRet", "Retenciones:", "Pasivo"},  {"IdCuentaCaja", "Caja:", "Activo"},
};
const Cuenta cuentasCompras[] = {
    {"IdCuentaCxp", "Ctas por pagar:", "Pasivo"},  {"IdCuentaComp", "Compras:", "Gasto"},
    {"IdCuentaCompDesc", "Descuentos:", "Gastos"}, {"IdCuentaCompImp", "Impuestos:", "Activo"},
    {"IdCuentaCompRet", "Retenciones:", "Activo"}, {"IdCuentaLiq", "Liquidación:", "Pasivo"},
};

// Captions with accents are stored as UTF-8, where an accented letter takes two bytes. Read as
// Latin-1 it would come out as two wrong characters, so such texts go through here.
QString t(const char *texto) { return QString::fromUtf8(texto); }

constexpr int ventanaMonedas = 5;

// Keeps a blank bound apart from a bound of zero: null or "  " gives no value, while "0" gives 0.
std::optional<qint64> largo(const QVariant &v) {
    if (v.isNull() || v.toString().trimmed().isEmpty()) return std::nullopt;
    return v.toLongLong();
}

// Gathers a range row into the structure that the rules take. With editado it reads what is being
// typed, and without it the values of the current row as read, which is how the earlier version of
// a range is captured.
RangoFiscal rangoDe(const ConjuntoDatos &c, bool editado) {
    // A figure typed in the row is read as its post reads it: one that does not read is refused by
    // its field's name, not taken as 0.
    auto v = [&](const char *campo) {
        const int i = c.indiceCampo(QString::fromLatin1(campo));
        return editado ? c.campos()[size_t(i)].interpretar(c.valor(i)) : c.valorFila(c.actual(), i);
    };
    // The values fill RangoFiscal by position, so their order must follow its members. Desde and
    // Hasta can be absent, but a blank ProximoDesde or ProximoHasta becomes 0.
    return {v("IdCompania").toInt(),        v("Serie").toString(),         v("DN").toString(), v("PECF").toString(),
            v("AICF").toString(),           v("TipoCF").toString(),        largo(v("Desde")),  largo(v("Hasta")),
            v("ProximoDesde").toLongLong(), v("ProximoHasta").toLongLong()};
}
} // namespace

TfmCompania::TfmCompania(TDM &tdm, QWidget *padre) : TfmDatos(tdm, padre) {
    setObjectName(QStringLiteral("TfmCompania"));
    setWindowTitle(t("Compañia"));
    // Module 1 selects the system strings of the role, eSistema for editing and bSistema for
    // deleting.
    Modulo = 1;
    // The tag is the position, counted from 0, that concedido() reads in those strings. With "110"
    // the third character is 0 and the action is refused.
    fijarTag(dxEditar, 2);
    fijarTag(dxBorrar, 2);
    // This has to be set before FormCreate, which takes its starting filter from BrlDbWhere when
    // the dataset has none.
    BrlDbWhere.CurCompania = tdm.Sesion.IdCompania;
    db::Conexion &cx = tdm.Velmar();
    const int compania = tdm.Sesion.IdCompania;
    auto *conjunto = new ConjuntoDatos(&cx, QStringLiteral("Companias"),
                                       camposDeTabla(QStringLiteral("Companias"), {"IdCompania"}), this);
    // FormCreate sets qrDatos and dsDatos and opens the rows. The hooks and the page builder below
    // use both, so they cannot come earlier.
    FormCreate(conjunto);
    qrDatos->alNuevoRegistro = [this] { qrDatosNewRecord(); };
    qrDatos->antesDeGrabar = [this] { qrDatosBeforePost(); };

    const db::Parametros deCompania{{"c", compania}};
    const QString filtroCompania = QStringLiteral("IdCompania = :c");

    pcPaginas = new QTabWidget(tsDatos);
    pcPaginas->setObjectName(QStringLiteral("pcPaginas"));
    (new QVBoxLayout(tsDatos))->addWidget(pcPaginas);
    auto *listas = new CascadaListas(cx, *qrDatos, *dsDatos, compania, this);
    ConstructorPaginas p(*dsDatos, *qrDatos, pcPaginas, *listas);
    p.pagina(t("Compañia"));
    p.texto(QStringLiteral("Nombre:"), QStringLiteral("CompaniaNombre"));
    p.texto(QStringLiteral("Prefijo:"), QStringLiteral("CompaniaPrefijo"));
    p.texto(QStringLiteral("Encargado:"), QStringLiteral("Encargado"));
    p.texto(QStringLiteral("RNC:"), QStringLiteral("RNC"));
    p.paginasContactoYDireccion();
    p.pagina(QStringLiteral("Sistema"));
    auto monedas = ListaConsulta::deCompania("Monedas", "IdMoneda", "MonedaNombre");
    monedas.releerAlAbrir = true;
    p.lista(QStringLiteral("Moneda:"), QStringLiteral("IdMoneda"), std::move(monedas), ventanaMonedas);
    p.texto(QStringLiteral("Servidor:"), QStringLiteral("ServidorNombre"));
    p.texto(QStringLiteral("Ip:"), QStringLiteral("Ip"));
    p.texto(QStringLiteral("Sitio Web:"), QStringLiteral("SitioWeb"));
    p.texto(QStringLiteral("Serie:"), QStringLiteral("ncf_Serie"));
    p.pagina(t("Configuración"));
    for (const auto &[titulo, columna] : configuracion)
        p.casilla(t(titulo), QString::fromLatin1(columna));
    p.pagina(QStringLiteral("Reportes / Procesos"));
    p.texto(QStringLiteral("Ruta de reportes:"), QStringLiteral("RutaReportes"));
    p.texto(QStringLiteral("Usuario:"), QStringLiteral("ReportesUsuario"));
    p.texto(t("Contraseña:"), QStringLiteral("ReportesContrasena"))->setEchoMode(QLineEdit::Password);
    p.casilla(t("Autentificación de NT"), QStringLiteral("ReportesConAutentificacionDeNT"));
    p.casilla(QStringLiteral("Reportes por ODBC"), QStringLiteral("ReportesPorODBC"));
    p.texto(QStringLiteral("ODBC:"), QStringLiteral("ReportesODBC"));
    p.texto(QStringLiteral("Base de datos:"), QStringLiteral("ReportesBaseDeDatos"));
    p.texto(QStringLiteral("Ruta de Email:"), QStringLiteral("RutaEmail"));
    p.imagen(QStringLiteral("Logo:"), QStringLiteral("Logo"));
    p.casilla(QStringLiteral("Usar transacciones"), QStringLiteral("UsarTrans"));
    p.casilla(QStringLiteral("Usar transacciones log (audi.)"), QStringLiteral("UsarTransLog"));
    p.casilla(QStringLiteral("Usar secuencia en caja"), QStringLiteral("UsarSecuenciaEnCaja"));
    p.casilla(QStringLiteral("Costos en moneda oficial"), QStringLiteral("CostoEnMonedaBase"));

    QFormLayout *ncf = p.pagina(QStringLiteral("NCF"));
    p.casilla(t("Habilitar generación de documentos fiscales"), QStringLiteral("ncf_Activo"));
    qrSecuencias = new ConjuntoDatos(
        &cx, QStringLiteral("ncf_Secuencias"),
        camposDeTabla(QStringLiteral("ncf_Secuencias"), {"IdCompania", "Serie", "DN", "PECF", "AICF", "TipoCF"}), this);
    qrSecuencias->setFiltro(filtroCompania, deCompania);
    qrTiposCF = new ConjuntoDatos(&cx, QStringLiteral("ncf_TiposCF"),
                                  {{QStringLiteral("IdCompania"), Campo::Tipo::Entero, {}, true},
                                   {QStringLiteral("TipoCF"), Campo::Tipo::Texto, QStringLiteral("TipoCF"), true},
                                   {QStringLiteral("TipoCFNombre"), Campo::Tipo::Texto, t("Descripción")}},
                                  this);
    qrTiposCF->setFiltro(filtroCompania, deCompania);
    for (ConjuntoDatos *c : {qrSecuencias, qrTiposCF}) {
        releerLista(*c);
        // IdCompania belongs to the row but is not among the columns the grids show, so a new row
        // must get it here. Both values are captured by copy because the hook runs long after this
        // loop.
        c->alNuevoRegistro = [c, compania] { c->setValor(QStringLiteral("IdCompania"), compania); };
        // The session company's rows, whatever company is shown: only a close drops them.
        vigilarHijo(c, Alcance::DeLaSesion);
    }
    // The stored values are taken before the first change, while they can still be read from the
    // row.
    qrSecuencias->antesDeEditar = [this] { rangoAnterior_ = rangoDe(*qrSecuencias, false); };
    // Without this, a new range would be checked against whichever range was edited before it.
    qrSecuencias->antesDeInsertar = [this] { rangoAnterior_.reset(); };
    dxSecuencias = new GrillaDetalle(*qrSecuencias);
    dxSecuencias->setObjectName(QStringLiteral("dxSecuencias"));
    dxSecuencias->editarAlEscribir(true);
    dxSecuencias->mostrarSolo({"Serie", "DN", "PECF", "AICF", "TipoCF", "Numero", "Desde", "Hasta", "Minimo",
                               "ProximoDesde", "ProximoHasta"});
    btSecuencias = new BotoneraDetalle(*dxSecuencias, BotoneraDetalle::Tipo::Agregar);
    // A new range's typed parts and a new type's code are stored without blanks around them, so
    // the same key with a blank is refused as the one that exists.
    btSecuencias->antesDeGrabar = [this] {
        // The parts are trimmed before the check, so the rules see the key in the form in which it
        // will be stored.
        for (const char *parte : {"Serie", "DN", "PECF", "AICF", "TipoCF"})
            recortarCodigoNuevo(*qrSecuencias, QString::fromLatin1(parte));
        validarRango();
    };
    qrTiposCF->antesDeGrabar = [this] { recortarCodigoNuevo(*qrTiposCF, QStringLiteral("TipoCF")); };
    dxTiposCF = new GrillaDetalle(*qrTiposCF);
    dxTiposCF->setObjectName(QStringLiteral("dxTiposCF"));
    dxTiposCF->editarAlEscribir(true);
    dxTiposCF->mostrarSolo({"TipoCF", "TipoCFNombre"});
    btTiposCF = new BotoneraDetalle(*dxTiposCF, BotoneraDetalle::Tipo::Agregar);
    for (auto [grilla, botones] : {std::pair{dxSecuencias, btSecuencias}, std::pair{dxTiposCF, btTiposCF}}) {
        auto *fila = new QHBoxLayout;
        fila->addWidget(grilla, 1);
        fila->addWidget(botones);
        ncf->addRow(fila);
    }

    p.pagina(QStringLiteral("Contabilidad"));
    auto *cuentas = new QHBoxLayout;
    p.actual()->addRow(cuentas);
    for (const auto &[grupo, lista] : {std::pair{"Ventas", cuentasVentas}, std::pair{"Compras", cuentasCompras}}) {
        auto *caja = new QGroupBox(QString::fromLatin1(grupo));
        p.enForma(new QFormLayout(caja));
        // The pair holds a pointer to the first account, not the array, so the length is lost and
        // has to be written here.
        for (int i = 0; i < 6; ++i) {
            const Cuenta &c = lista[i];
            // Accounts that take transactions, of the kind the entry posts to, by number.
            auto opciones = ListaConsulta::deCompania("cCuentas", "IdCuenta", "CuentaNombre", {}, {"IdCuenta"});
            // These conditions narrow the list to accounts marked as taking transactions and of
            // this box's kind. For "Caja:" that means DeTransaccion = 1 and Tipo = 'Activo'.
            opciones.fijos = {{QStringLiteral("DeTransaccion"), 1},
                              {QStringLiteral("Tipo"), QString::fromLatin1(c.tipo)}};
            p.lista(t(c.titulo), QString::fromLatin1(c.columna), std::move(opciones));
        }
        cuentas->addWidget(caja);
    }
    // Rows added meanwhile in other windows are offered on the return.
    listas->seguir(*this, CascadaListas::AlActivarse::Todas);
    // The list shows id and name; the picture is not listed.
    for (int i = 0; i < int(qrDatos->campos().size()); ++i)
        dxGrid->setColumnHidden(i, i > 1);
}

// Runs as the dataset's new-record hook, so the values are in place before the user types and can
// still be changed. Switches that start off are written as 0 instead of being left blank. Columns
// that are not in the table keep whatever the dataset gives them.
void TfmCompania::qrDatosNewRecord() {
    const std::pair<const char *, QVariant> defectos[] = {
        {"ReportesUsuario", QStringLiteral("sa")},
        {"ReportesContrasena", QStringLiteral("tulsa")},
        {"ReportesConAutentificacionDeNT", 0},
        {"ReportesPorODBC", 0},
        {"RutaEmail", QStringLiteral("C:")},
        {"UsarTrans", 1},
        {"CostoEnMonedaBase", 1},
        {"UsarSecuenciaEnCaja", 1},
        {"DescuentoIngresoSinImpuesto", 0},
        {"OrdenDeCompraEnCxc", 0},
        {"ConReservaEnInventario", 0},
    };
    for (const auto &[columna, valor] : defectos)
        qrDatos->setValor(QString::fromLatin1(columna), valor);
}

void TfmCompania::qrDatosBeforePost() {
    // Both marks are set on every save, for a new company and an edited one alike.
    qrDatos->setValor(QStringLiteral("Replicar"), 1);
    qrDatos->setValor(QStringLiteral("Publicar"), 1);
    // The number is taken at the moment of saving, so an insertion that is cancelled uses none.
    // dxGrabarClick has opened its transaction by then, which puts the reading of the number and
    // the insertion under the same one. An edited company keeps its number.
    if (qrDatos->estado() == ConjuntoDatos::Estado::Insercion)
        qrDatos->setValor(QStringLiteral("IdCompania"), ReglasCompania::proximaCompania(*qrDatos->conexion()));
}

void TfmCompania::validarRango() {
    // Reads the row as typed. The second argument of the rule is the earlier range, or null for a
    // new row; it points into rangoAnterior_ and is meant for the duration of the call.
    const RangoFiscal rango = rangoDe(*qrSecuencias, true);
    ReglasCompania::validarRangoFiscal(*qrSecuencias->conexion(), rango, rangoAnterior_ ? &*rangoAnterior_ : nullptr);
}

} // namespace velmar
