#pragma once
// Builds the database from the data dictionary: the base schema, the structural part of each
// upgrade step (or everything up to a step at once, for a new database), the views, and (on
// SQLite) the triggers that round amounts to their scale.
#include "Conexion.h"
#include "Diccionario.h"

#include <QHash>
#include <QSet>

namespace velmar::db {

class Esquema {
public:
    explicit Esquema(Conexion &c, const Diccionario &d = Diccionario::sistema());

    // Every untagged table and column. Objects that already exist are left alone.
    void crearBase();
    // Every table, column, key, link and index up to step `hasta` at once, each table shaped as
    // the base schema and the steps up to it leave it (column order, the defaults a step gives the
    // columns it adds, the links SQLite can add), without one ALTER: a new database.
    void crearHasta(Paso hasta);
    // The tables, columns and foreign keys a step adds; existing ones are skipped.
    void aplicarPaso(Paso paso);
    // Drops and creates every view from its current text.
    void crearVistas();
    // Whether a view is missing or keeps a text other than its current one (a database made before
    // the view last changed); completarVistas() then creates them all again.
    bool vistasDistintas();
    void completarVistas();
    // The fragment-search indexes a database created before them lacks (see Fragmentos.h).
    bool faltanFragmentos();
    void completarFragmentos();
    // Likewise the plain and prefix-search indexes: a database past its last step gets those added
    // to the dictionary since.
    bool faltanIndices();
    void completarIndices();
    bool existeIndice(const QString &nombre);

    bool existeTabla(const QString &tabla);
    bool existeColumna(const QString &tabla, const QString &columna);
    // Lower-case "tabla.columna" of every column of the user tables, sorted (the storage of the
    // SQLite fragment indexes is not one).
    QStringList catalogo();

    // The column type as written in DDL for this backend.
    QString tipoSql(const Columna &c) const;

private:
    QString definicionColumna(const Columna &c, bool alAgregar) const;
    // A column as a step adds it to a table that exists already.
    QString definicionAgregada(const Tabla &t, const Columna &c) const;
    // The step at which the table was last built whole: its own, or on SQLite the step that
    // brought a key column (SQLite rebuilds the table for it).
    Paso pasoConstruccion(const Tabla &t, Paso hasta) const;
    void crearTabla(const Tabla &t, Paso hasta);
    // SQLite: the definitions of the table's generated columns that hold the folding of each
    // column a prefix-search index folds; none on PostgreSQL, whose indexes hold the expression.
    QStringList columnasPlegadas(const Tabla &t) const;
    // The step that brings them to an existing SQLite table, and its search indexes over them.
    void agregarColumnasPlegadas(const Tabla &t);
    void agregarColumna(const Tabla &t, const Columna &c);
    // A column a step widens (Columna::ensanchadaEn) on a table that exists already.
    void ensancharColumna(const Tabla &t, const Columna &c);
    // SQLite: the table built again with its shape at `paso`, keeping its rows.
    void reconstruirSqlite(const Tabla &t, Paso paso);
    struct Indice {
        QString nombre;
        Paso paso;
        QString sql;
    };
    // The table's plain and prefix-search indexes, each with the step it belongs to.
    QList<Indice> indices(const Tabla &t) const;
    // Lower-case names of the database's indexes.
    QSet<QString> nombresDeIndices();
    QList<Indice> indicesQueFaltan();
    // The indexes that belong to the steps from `desde` to `hasta`.
    void crearIndices(const Tabla &t, Paso desde, Paso hasta);
    void crearReferenciasPosteriores(const Tabla &t, Paso paso);
    void redondeoSqlite(const Tabla &t, Paso hasta);
    QList<const Tabla *> enOrden() const;
    // The statement that creates the view from its current text.
    QString sentenciaVista(const Vista &v) const;
    // What the database keeps of the text each view was created with, by lower-case name.
    QHash<QString, QString> definicionesGuardadas();
    QString definicionEsperada(const QString &sentencia) const;
    static Paso pasoReferencia(const Diccionario &d, const Tabla &t, const Referencia &r);

    Conexion &cx_;
    const Diccionario &dic_;
};

} // namespace velmar::db
