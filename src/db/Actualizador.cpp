#include "Actualizador.h"

#include "Esquema.h"
#include "Semillas.h"

#include <QSqlQuery>
#include <algorithm>
#include <cmath>
#include <map>
#include <optional>

namespace velmar::db {

const QString Actualizador::preguntaPermitir = QStringLiteral(
    "En este momento se está iniciando un proceso de actualización en la \r\nestructura de datos.\r\n\r\n"
    "Desea permitir la ejecución de este proceso?");
const QString Actualizador::preguntaRespaldo = QStringLiteral(
    "Es recomendable, antes de continuar con el proceso, realizar una copia \r\nde respaldo.\r\n\r\nDesea continuar?");
const QString Actualizador::validar109 = QStringLiteral(
    "Valide manualmente las siguientes campos:\r\n\r\nCampo                                  Tabla\r\n"
    "------------------------------------------------------------\r\nDescripción varchar(8000), Productos\r\n"
    "Comentario varchar(8000), OrdenesDetalle\r\nComentario varchar(8000), OrdenesDetalleTemp\r\n"
    "Comentario varchar(8000), TransaccionesDetalle\r\nComentario varchar(8000), TransaccionesDetalleTemp");
const QString Actualizador::validar111 = QStringLiteral(
    "Valide manualmente las siguientes campos:\r\n\r\nCampo                                  Tabla\r\n"
    "------------------------------------------------------------\r\nSintomas varchar(8000), taTickets\r\n"
    "Observacion varchar(8000), taTickets\r\nNota varchar(8000), taTicketsHis");

namespace {
// Serialises upgrades of several workstations on PostgreSQL; SQLite's immediate transaction
// already holds the only write lock. Held until the transaction ends.
void tomarCerrojo(Conexion &c) {
    constexpr qint64 cerrojoActualizacion = 0x56454C4D4152; // "VELMAR"
    if (c.motor() == Motor::PostgreSQL)
        c.ejecutar(QStringLiteral("SELECT pg_advisory_xact_lock(:k)"), {{"k", cerrojoActualizacion}});
}

// Every master whose code is typed (or whose name is its key), with the columns its code is unique
// within. Table and column names of our own, never typed text.
struct MaestroConCodigo {
    const char *tabla, *columna;
    std::vector<std::pair<const char *, const char *>> dentroDe; // column and the word that names it
    // Further typed columns of a key typed in several parts.
    std::vector<const char *> otrasPartes = {};
};
const std::vector<MaestroConCodigo> &maestrosConCodigo() {
    static const std::pair<const char *, const char *> compania{"IdCompania", "compañía"};
    static const std::vector<MaestroConCodigo> m{
        {"Productos", "IdProducto", {compania}},
        {"Clientes", "IdCliente", {compania}},
        {"Suplidores", "IdSuplidor", {compania}},
        {"Vendedores", "IdVendedor", {compania}},
        {"OtrosContactos", "IdOtroContacto", {compania}},
        {"Fabricantes", "IdFabricante", {compania}},
        {"Almacenes", "IdAlmacen", {compania}},
        {"Zonas", "IdZona", {compania}},
        {"SubZonas", "IdSubZona", {compania, {"IdZona", "zona"}}},
        {"ProductosUnidades", "IdProductoUnidad", {compania}},
        {"taStatus", "IdStatus", {compania}},
        {"Cajas", "IdCaja", {compania, {"IdSucursal", "sucursal"}}},
        {"OrdenesStatus", "IdStatus", {compania}},
        {"Planes", "IdPlan", {compania}},
        {"Cobradores", "IdCobrador", {compania}},
        {"Transportistas", "IdTransportista", {compania}},
        {"Bancos", "Banco", {}},
        {"TiemposDeEntrega", "IdTiempoDeEntrega", {}},
        {"trPuertos", "Puerto", {compania}},
        {"FormasDePago", "FormaDePago", {}},
        {"FormasDeEnvio", "FormaDeEnvio", {compania}},
        {"LiquidacionGastos", "IdLiquidacionGasto", {compania}},
        {"Terminos", "IdTermino", {compania}},
        {"Monedas", "IdMoneda", {compania}},
    };
    return m;
}

// The other keys typed by hand: the users (their name alone, no company), the company's fiscal
// receipt types and ranges, the contacts' destinations and the electricity tariffs.
const std::vector<MaestroConCodigo> &otrasClavesTecleadas() {
    static const std::pair<const char *, const char *> compania{"IdCompania", "compañía"},
        contacto{"IdContacto", "contacto"};
    static const std::vector<MaestroConCodigo> m{
        {"Usuarios", "Usuario", {}},
        {"ncf_TiposCF", "TipoCF", {compania}},
        {"ncf_Secuencias", "Serie", {compania}, {"DN", "PECF", "AICF", "TipoCF"}},
        {"TDestinos", "Destino", {compania, contacto}},
        {"Destinos", "Destino", {compania, contacto}},
        {"TarifaConsumo", "Distribuidor", {}, {"Tarifa"}},
    };
    return m;
}

// A code with its tabs and line breaks shown, so the list keeps one line per master.
QString codigoVisible(const QString &codigo) {
    QString r = codigo;
    r.replace(u'\t', QLatin1String("\\t")).replace(u'\r', QLatin1String("\\r")).replace(u'\n', QLatin1String("\\n"));
    return u'"' + r + u'"';
}
} // namespace

namespace {
// The keys of `maestros` that equal another within their parent once the blanks QString::trimmed
// takes off are taken off, one line per group; empty when there are none.
QString clavesConBlancos(Conexion &c, const std::vector<MaestroConCodigo> &maestros) {
    QStringList lineas;
    for (const MaestroConCodigo &m : maestros) {
        QStringList columnas;
        for (const auto &[columna, nombre] : m.dentroDe)
            columnas << QLatin1String(columna);
        const int n = int(columnas.size());
        columnas << QLatin1String(m.columna);
        for (const char *parte : m.otrasPartes)
            columnas << QLatin1String(parte);
        // Every code is read: the blanks are those QString::trimmed takes off, which no SQL TRIM
        // matches on both backends (tabs, line breaks).
        QSqlQuery q =
            c.ejecutar(QStringLiteral("SELECT %1 FROM %2 WHERE %3 IS NOT NULL")
                           .arg(columnas.join(QStringLiteral(", ")), QLatin1String(m.tabla), QLatin1String(m.columna)));
        // By the columns the code is unique within and the code without blanks; ordered here, the
        // same on both backends.
        std::map<QStringList, std::vector<QStringList>> grupos;
        while (q.next()) {
            QStringList clave, partes;
            for (int i = 0; i < n; ++i)
                clave << q.value(i).toString();
            for (int i = n; i < int(columnas.size()); ++i) {
                partes << q.value(i).toString();
                clave << partes.back().trimmed();
            }
            grupos[clave].push_back(partes);
        }
        for (auto &[clave, codigos] : grupos) {
            if (codigos.size() < 2) continue;
            std::sort(codigos.begin(), codigos.end());
            QString linea = QLatin1String(m.tabla);
            for (int i = 0; i < n; ++i)
                linea += QStringLiteral(", %1 %2").arg(QString::fromUtf8(m.dentroDe[size_t(i)].second), clave[i]);
            linea += u':';
            // A key of several parts shows them in brackets.
            for (const QStringList &partes : codigos) {
                QStringList visibles;
                for (const QString &parte : partes)
                    visibles << codigoVisible(parte);
                linea +=
                    u' ' + (visibles.size() == 1 ? visibles[0] : u'(' + visibles.join(QStringLiteral(", ")) + u')');
            }
            lineas << linea;
        }
    }
    if (lineas.isEmpty()) return {};
    return QStringLiteral("Los siguientes códigos difieren sólo en espacios en blanco; no se unieron.\r\n"
                          "Valídelos manualmente:\r\n\r\n") +
           lineas.join(QStringLiteral("\r\n"));
}
} // namespace

QString Actualizador::codigosConBlancos(Conexion &c) { return clavesConBlancos(c, maestrosConCodigo()); }

QString Actualizador::otrasClavesConBlancos(Conexion &c) { return clavesConBlancos(c, otrasClavesTecleadas()); }

Actualizador::Actualizador(Conexion &c, Interaccion interaccion, QList<PasoActualizacion> pasos)
    : cx_(c), interaccion_(std::move(interaccion)), pasos_(std::move(pasos)) {}

Paso Actualizador::versionActual(Conexion &c) {
    const QVariant v = c.valor(QStringLiteral("SELECT MAX(Version) FROM Version"));
    if (v.isNull()) return 0;
    return Paso(std::llround(v.toDouble() * 10));
}

bool Actualizador::ejecutar() { return correr(true); }
bool Actualizador::ejecutarSinPreguntar() { return correr(false); }

bool Actualizador::correr(bool preguntar) {
    ejecutados_ = 0;
    const Paso v = versionActual(cx_);
    bool aceptado = !preguntar;
    bool progreso = false;
    bool ok = true;
    for (const PasoActualizacion &p : pasos_) {
        if (v >= p.paso) continue;
        if (!aceptado) {
            aceptado = interaccion_.confirmar(preguntaPermitir) && interaccion_.confirmar(preguntaRespaldo);
            if (aceptado && interaccion_.mostrarProgreso) {
                interaccion_.mostrarProgreso();
                progreso = true;
            }
        }
        if (!aceptado) continue;
        try {
            if (aplicar(p, v)) ++ejecutados_;
        } catch (const ErrorBaseDatos &e) {
            if (interaccion_.error) interaccion_.error(e.mensajeServidor());
            ok = false;
            break;
        }
        if (p.informe && interaccion_.informar)
            if (const QString r = p.informe(cx_); !r.isEmpty()) interaccion_.informar(r);
    }
    // Views follow the tables they read: rebuilt once the schema reached its last step.
    if (ok && ejecutados_ > 0 && versionActual(cx_) >= pasosActualizacion().last().version) {
        try {
            Transaccion t(cx_);
            tomarCerrojo(cx_);
            Esquema(cx_).crearVistas();
            t.confirmar();
        } catch (const ErrorBaseDatos &e) {
            if (interaccion_.error) interaccion_.error(e.mensajeServidor());
            ok = false;
        }
    }
    if (ok && versionActual(cx_) >= pasosActualizacion().last().version) ok = completarFilas();
    if (progreso && interaccion_.ocultarProgreso) interaccion_.ocultarProgreso();
    return ok;
}

bool Actualizador::completarFilas() {
    try {
        Esquema esquema(cx_);
        const bool ventanas = faltanVentanas(cx_);
        const bool colores = faltanColoresDeDocumentos(cx_);
        const bool reportes = faltaCatalogoDeReportes(cx_);
        if (!ventanas && !colores && !reportes && !esquema.faltanIndices() && !esquema.faltanFragmentos() &&
            !esquema.vistasDistintas())
            return true;
        Transaccion t(cx_);
        tomarCerrojo(cx_);
        if (ventanas) sembrarVentanas(cx_);
        if (colores) sembrarColoresDeDocumentos(cx_);
        if (reportes) sembrarCatalogoDeReportes(cx_);
        esquema.completarIndices();
        esquema.completarFragmentos();
        esquema.completarVistas();
        t.confirmar();
    } catch (const ErrorBaseDatos &e) {
        if (interaccion_.error) interaccion_.error(e.mensajeServidor());
        return false;
    }
    return true;
}

bool Actualizador::aplicar(const PasoActualizacion &p, Paso desde) {
    std::optional<Transaccion> t;
    // SQLite: while another workstation runs its steps back to back, a waiting begin can run out of
    // its busy time-out without ever finding the file free; it waits again, up to ten minutes.
    for (int intento = 1;; ++intento) {
        try {
            t.emplace(cx_);
            break;
        } catch (const ErrorBaseDatos &e) {
            const bool ocupada = cx_.motor() == Motor::SQLite && (e.codigo().toInt() & 0xFF) == 5;
            if (!ocupada || intento == 20) throw;
        }
    }
    tomarCerrojo(cx_);
    // Another workstation may have run this step while we waited for the lock.
    if (versionActual(cx_) >= p.paso) {
        t->confirmar();
        return false;
    }
    Esquema(cx_).aplicarPaso(p.paso);
    completarPaso(p, desde);
    t->confirmar();
    return true;
}

void Actualizador::completarPaso(const PasoActualizacion &p, Paso desde) {
    if (p.datos) p.datos(cx_, desde);
    for (const QString &lote : lotesDeScript(QString::fromUtf8(p.script)))
        cx_.ejecutar(lote);
    registrarVersion(p);
}

bool Actualizador::crearNueva() {
    ejecutados_ = 0;
    try {
        Transaccion t(cx_);
        tomarCerrojo(cx_);
        Esquema esquema(cx_);
        // Checked under the lock: two creations of one database do not both build it.
        if (esquema.existeTabla(QStringLiteral("Version"))) {
            if (interaccion_.error)
                interaccion_.error(QStringLiteral("La base de datos ya tiene tablas; no se modificó."));
            return false;
        }
        esquema.crearHasta(pasos_.isEmpty() ? 0 : pasos_.last().paso);
        // A step's data batches meet the last structure instead of their own: on a database
        // without rows they write the same rows (a test compares the two roads row by row).
        for (const PasoActualizacion &p : pasos_) {
            completarPaso(p, 0);
            ++ejecutados_;
        }
        esquema.crearVistas();
        if (!completarFilas()) return false;
        t.confirmar();
    } catch (const ErrorBaseDatos &e) {
        if (interaccion_.error) interaccion_.error(e.mensajeServidor());
        return false;
    }
    return true;
}

void Actualizador::registrarVersion(const PasoActualizacion &p) {
    const Parametros valores{
        {"v", double(p.version) / 10.0}, {"f", QString::fromLatin1(p.fecha)}, {"d", QString::fromUtf8(p.descripcion)}};
    if (p.paso == 46) // the table keeps only its newest row from here on
        cx_.ejecutar(QStringLiteral("DELETE FROM Version WHERE Version < (SELECT MAX(Version) FROM Version)"));
    if (p.paso < 110) {
        const int filas =
            cx_.modificar(QStringLiteral("UPDATE Version SET Version = :v, Fecha = :f, Descripcion = :d"), valores);
        if (filas > 0) return;
    }
    cx_.ejecutar(QStringLiteral("INSERT INTO Version (Version, Fecha, Descripcion) VALUES (:v, :f, :d)"), valores);
}

} // namespace velmar::db
