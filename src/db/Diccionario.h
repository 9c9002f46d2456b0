#pragma once
// The data dictionary: every table, column, key and view of the database, read from the
// esquema/*.esq texts. A table or column tagged with an upgrade step is created by that step;
// the rest is the base schema.
#include <QList>
#include <QString>
#include <QStringList>

namespace velmar::db {

// Upgrade steps are numbered with one decimal ("4.6", "11"); kept as tenths (46, 110).
using Paso = int;
Paso pasoDesdeTexto(const QString &texto, bool *ok = nullptr);
QString pasoATexto(Paso paso);

enum class TipoColumna {
    Entero,
    Largo,
    Corto,
    Logico,
    Texto,
    Memo,
    Dinero,
    Numerico,
    Real,
    Fecha,
    FechaHora,
    Binario,
    Identidad
};

struct Columna {
    QString nombre;
    TipoColumna tipo = TipoColumna::Entero;
    int largo = 0;     // texto(n)
    int precision = 0; // numerico(p,s) and dinero (19,4)
    int escala = 0;
    bool requerido = false;
    QString defecto; // SQL literal as written, or "ahora"
    Paso paso = 0;
    // A column widened by a later step ("numerico(18,0) ... dinero@11.9"): the step, and the type
    // it had before it. The fields above hold the type it has from that step on.
    Paso ensanchadaEn = 0;
    TipoColumna tipoAnterior = TipoColumna::Entero;
    int largoAnterior = 0, precisionAnterior = 0, escalaAnterior = 0;

    // The column as it stands once step `paso` has run.
    Columna en(Paso paso) const;
};

struct Referencia {
    QStringList columnas;
    QString tabla;
    QStringList columnasReferidas;
};

struct Tabla {
    QString nombre;
    Paso paso = 0;
    QList<Columna> columnas;
    QStringList clave;
    QList<QStringList> unicas;
    QList<Referencia> referencias;
    QList<QStringList> indices;
    // Prefix-search indexes: the columns, the last one folded (Dialecto::plegadoBinario).
    QList<QStringList> busquedas;
    // Fragment-search indexes ("contains"): one folded text column each (see Fragmentos.h).
    QStringList fragmentos;

    const Columna *columna(const QString &nombre) const;
    // Whether a prefix-search index folds this column.
    bool buscaPor(const QString &columna) const;
};

struct Vista {
    QString nombre;
    Paso paso = 0;
    QString sqlite;
    QString postgres;
};

class Diccionario {
public:
    // Parses the texts; throws std::runtime_error naming the file and line of a fault.
    static Diccionario leer(const QList<QPair<QString, QString>> &archivos);
    // The system's dictionary, read once from the compiled-in resources.
    static const Diccionario &sistema();

    QList<Tabla> tablas;
    QList<Vista> vistas;

    const Tabla *tabla(const QString &nombre) const;
};

// The width of a text column of the system's dictionary; an unknown table or column, or one that
// is not text, is the program's fault (std::logic_error).
int anchoDeTexto(const QString &tabla, const QString &columna);
// A text that comes from elsewhere (a file, the registry, another table), cut by whole characters
// to that column's width.
QString ajustadoA(const QString &texto, const QString &tabla, const QString &columna);

} // namespace velmar::db
