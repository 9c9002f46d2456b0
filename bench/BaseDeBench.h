#pragma once
// The database a benchmark runs on: the backend of the benchmark's argument, named in its label;
// nullptr (and the benchmark marked skipped with the reason) when it cannot be had.
#include "BaseDePrueba.h"
#include "Formato.h"
#include "FuenteDatos.h"
#include "TDM.h"

#include <QFile>
#include <QSqlError>
#include <QSqlQuery>
#include <QTextStream>

#include <benchmark/benchmark.h>
#include <memory>
#include <stdexcept>

namespace velmar::pruebas {

inline std::unique_ptr<BaseDePrueba> baseDeBench(benchmark::State &state, Contenido contenido) {
    const auto motor = db::Motor(state.range(0));
    state.SetLabel(nombreMotor(motor).toStdString());
    QString razon;
    auto base = BaseDePrueba::crear(motor, contenido, &razon);
    if (!base) state.SkipWithError(razon.toStdString().c_str());
    return base;
}

// The data module on that database through a data-link file in `carpeta`, as company 1, branch 1
// and "Admin"; false when it cannot connect.
inline bool conectarDataModule(TDM &tdm, const BaseDePrueba &base, const QString &carpeta) {
    QFile udl(carpeta + QStringLiteral("/Velmar.UDL"));
    if (!udl.open(QIODevice::WriteOnly)) return false;
    udl.write("[oledb]\r\n" + base.cadenaConexion().toUtf8() + "\r\n");
    udl.close();
    tdm.CarpetaPrograma = carpeta;
    if (!tdm.Conectar()) return false;
    tdm.Sesion.IdCompania = tdm.Sesion.IdSucursal = 1;
    tdm.Sesion.Usuario = QStringLiteral("Admin");
    return true;
}

// The floor the print benchmarks compare with: every row as text, fields parted by ';'.
inline void escribirFilas(QTextStream &s, FuenteDatos &filas) {
    const int columnas = int(filas.campos().size());
    for (bool hay = filas.primero(); hay; hay = filas.siguiente()) {
        for (int i = 0; i < columnas; ++i)
            s << formatear(filas.valor(i), QString()) << ';';
        s << '\n';
    }
}

// A hand-written floor's statements: run, or throw the server's error; the first value of the first row.
inline void exigirConsulta(QSqlQuery &q) {
    if (!q.exec()) throw std::runtime_error(q.lastError().text().toStdString());
}
inline QVariant tomarValor(QSqlQuery &q) {
    exigirConsulta(q);
    if (!q.next()) throw std::runtime_error("sin fila");
    QVariant v = q.value(0);
    q.finish();
    return v;
}

// `n` customers "C1" .. "Cn" of company 1, in one statement.
inline void sembrarClientes(db::Conexion &cx, int n) {
    cx.ejecutar(QStringLiteral("INSERT INTO Clientes (IdCompania, IdCliente, ClienteNombre) WITH RECURSIVE n(i) AS "
                               "(SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < %1) SELECT 1, 'C' || i, 'Cliente ' "
                               "|| i FROM n")
                    .arg(n));
}

// While it lives, the foreign keys go unchecked: rows written consistent by construction, which
// the database would otherwise check one at a time. SQLite takes it only outside a transaction.
class SinComprobarLlaves {
public:
    explicit SinComprobarLlaves(db::Conexion &cx) : cx_(cx) {
        cx_.ejecutar(cx_.motor() == db::Motor::PostgreSQL ? QStringLiteral("SET session_replication_role = replica")
                                                          : QStringLiteral("PRAGMA foreign_keys = OFF"));
    }
    ~SinComprobarLlaves() {
        cx_.ejecutar(cx_.motor() == db::Motor::PostgreSQL ? QStringLiteral("SET session_replication_role = DEFAULT")
                                                          : QStringLiteral("PRAGMA foreign_keys = ON"));
    }
    SinComprobarLlaves(const SinComprobarLlaves &) = delete;
    SinComprobarLlaves &operator=(const SinComprobarLlaves &) = delete;

private:
    db::Conexion &cx_;
};

// How many documents a large benchmark fills: 1,000,000, or VELMAR_BENCH_DOCUMENTOS for a quick run.
inline int documentosDeBench() {
    const int n = qEnvironmentVariableIntValue("VELMAR_BENCH_DOCUMENTOS");
    return n > 0 ? n : 1000000;
}

// `productos` active products of company 1 priced in "RD", a fifth of them under each of five sale
// names ("Tornillo 5", "Tuerca 1" ...), with stock in each warehouse of `almacenes`; `codigo` is the
// SQL expression of the code over i, the product's number, and `numero` writes i as six digits.
inline void sembrarCatalogo(db::Conexion &cx, int productos, const QString &codigo,
                            std::initializer_list<const char *> almacenes) {
    cx.ejecutar(QStringLiteral("INSERT INTO Productos (IdCompania, IdProducto, NombreDeCompra, NombreDeVenta, Precio, "
                               "CostoPromedio, IdMoneda, Activo, IdProductoClase) WITH RECURSIVE n(i) AS (SELECT 1 "
                               "UNION ALL SELECT i + 1 FROM n WHERE i < %1) SELECT 1, %2, 'Compra ' || i, CASE i % 5 "
                               "WHEN 0 THEN 'Tornillo ' WHEN 1 THEN 'Tuerca ' WHEN 2 THEN 'Arandela ' WHEN 3 THEN "
                               "'Clavo ' ELSE 'Martillo ' END || i, 100, 60, 'RD', 1, i % 20 FROM n")
                    .arg(productos)
                    .arg(codigo));
    for (const char *almacen : almacenes)
        cx.ejecutar(QStringLiteral("INSERT INTO InventarioExistencias (IdCompania, IdAlmacen, IdProducto, Existencia) "
                                   "SELECT 1, :a, IdProducto, 5 FROM Productos"),
                    {{"a", QString::fromLatin1(almacen)}});
    cx.ejecutar(QStringLiteral("ANALYZE"));
}

// i written as six digits, on the backend of `cx`.
inline QString numeroDeSeisCifras(const db::Conexion &cx) {
    return cx.motor() == db::Motor::SQLite ? QStringLiteral("substr('00000' || i, -6, 6)")
                                           : QStringLiteral("lpad(i::text, 6, '0')");
}

} // namespace velmar::pruebas
