/*
 * Sets up two related tables for a test, opens a data set over the first one and offers helpers to
 * fill it and read names back. Rows go in directly through the connection, while nombres() reads
 * them through the data set, so what it returns is what the data set makes of the table.
 */
#pragma once
// A small table of articles on each backend, with a data set over it and a table that refers to it.
#include "BaseDePrueba.h"
#include "ConjuntoDatos.h"

#include <QDateTime>

#include <memory>

namespace velmar::pruebas {

class ConArticulos : public PruebaConBase {
protected:
    void SetUp() override {
        PruebaConBase::SetUp();
        // A skip or fatal failure in the base SetUp only ends that function, so it has to be
        // checked here before cx() is used.
        if (IsSkipped() || HasFatalFailure()) return;
        cx().ejecutar(
            QStringLiteral("CREATE TABLE Articulos (IdCompania INTEGER NOT NULL, IdArticulo INTEGER NOT NULL "
                           "PRIMARY KEY, Nombre VARCHAR(60) NOT NULL, Cantidad INTEGER, Precio NUMERIC(18,4), "
                           "Fecha DATE, Activo SMALLINT, Alta %1)")
                .arg(GetParam() == db::Motor::SQLite ? "TEXT" : "TIMESTAMP(3)"));
        cx().ejecutar(QStringLiteral("CREATE TABLE Ventas (IdVenta INTEGER NOT NULL PRIMARY KEY, "
                                     "IdArticulo INTEGER REFERENCES Articulos(IdArticulo))"));
        conjunto = std::make_unique<ConjuntoDatos>(&cx(), QStringLiteral("Articulos"), campos());
    }
    // The order matters: nombres() reads column 2, which is Nombre. Only IdArticulo, the table's
    // primary key, carries the final true.
    static std::vector<Campo> campos() {
        using T = Campo::Tipo;
        return {{QStringLiteral("IdCompania"), T::Entero, QStringLiteral("Compañía")},
                {QStringLiteral("IdArticulo"), T::Entero, QStringLiteral("Artículo"), true},
                {QStringLiteral("Nombre"), T::Texto, {}},
                {QStringLiteral("Cantidad"), T::Entero, {}},
                {QStringLiteral("Precio"), T::Dinero, {}},
                {QStringLiteral("Fecha"), T::Fecha, {}},
                {QStringLiteral("Activo"), T::Booleano, {}},
                {QStringLiteral("Alta"), T::FechaHora, {}}};
    }
    // The price must be text that Dinero can parse, because the result is dereferenced unchecked.
    // Alta is the last second of the given day: "2024-01-01" is stored as 2024-01-01 23:59:59.
    void articulo(int id, const QString &nombre, int compania = 1, int cantidad = 0, const char *precio = "0",
                  const char *fecha = "2024-01-01") {
        cx().modificar(
            QStringLiteral("INSERT INTO Articulos (IdCompania, IdArticulo, Nombre, Cantidad, Precio, "
                           "Fecha, Activo, Alta) VALUES (:c, :i, :n, :q, :p, :f, 1, :a)"),
            {{"c", compania},
             {"i", id},
             {"n", nombre},
             {"q", cantidad},
             {"p", *Dinero::desdeTexto(QString::fromLatin1(precio))},
             {"f", QDate::fromString(QString::fromLatin1(fecha), Qt::ISODate)},
             {"a", QDateTime(QDate::fromString(QString::fromLatin1(fecha), Qt::ISODate), QTime(23, 59, 59))}});
    }
    // The names of the rows the data set holds, reading every page.
    QStringList nombres() {
        // The loop stops at filasLeidas(), so moving to the last row first makes that count cover
        // the whole set.
        conjunto->ultimo();
        QStringList r;
        for (int i = 0; i < conjunto->filasLeidas(); ++i)
            r << conjunto->valorFila(i, 2).toString();
        return r;
    }
    // Stays null when SetUp returns early.
    std::unique_ptr<ConjuntoDatos> conjunto;
};

} // namespace velmar::pruebas
