// The catalogue report file: what it reads and refuses, how a statement's parameters are bound
// (a multi-value field expanded in place), and how an editor's text becomes a typed value.
#include "ArchivoReporte.h"

#include <QDate>
#include <QDateTime>
#include <gtest/gtest.h>

using namespace velmar;

namespace {

// Builds a whole report around the two lists a test cares about; the design is fixed at a nearly
// empty one named "x". Both arguments are raw JSON pasted between square brackets, so a caller
// writes objects separated by commas, and an empty text gives an empty list.
QByteArray archivo(const char *parametros, const char *datos) {
    return QStringLiteral(R"({"formato": "velmar-reporte", "version": 1, "parametros": [%1], "datos": [%2],
 "diseno": {"formato": "velmar-diseno", "version": 1, "nombre": "x"}})")
        .arg(QString::fromUtf8(parametros), QString::fromUtf8(datos))
        .toUtf8();
}

TEST(ArchivoReporte, SeLeeYSeEscribeIgual) {
    QString razon;
    // The second literal uses the delimiter j because its SQL holds a parenthesis followed by a
    // quote, which would end a plain raw string early. The second statement begins with a
    // lower-case "select", so the check for a SELECT must ignore case.
    const auto r = leerReporte(
        archivo(R"({"nombre": "pDesde", "tipo": "fecha"}, {"nombre": "pSucursal", "tipo": "entero", "multiple": true})",
                R"j({"nombre": "", "consulta": "SELECT 1 AS a WHERE :pDesde < 1 AND 2 IN (:pSucursal)"},
                    {"nombre": "Empresa", "consulta": "select 'x' AS b"})j"),
        &razon);
    ASSERT_TRUE(r) << razon.toStdString();
    ASSERT_EQ(r->parametros.size(), 2u);
    EXPECT_EQ(r->parametros[1], (CampoParametro{QStringLiteral("pSucursal"), TipoValor::Entero, true}));
    ASSERT_EQ(r->datos.size(), 2u);
    EXPECT_EQ(r->datos[1].nombre, "Empresa");
    EXPECT_EQ(r->diseno.nombre, "x");
    // Compares the parsed reports, not their bytes: writing may lay the JSON out differently as
    // long as reading it back gives an equal value.
    EXPECT_EQ(leerReporte(escribirReporte(*r)), r);
}

// The reasons are compared whole, so rewording one in the reader means changing it here too.
TEST(ArchivoReporte, LoQueNoEsUnReporteSeRechazaConSuRazon) {
    struct Caso {
        QByteArray texto;
        const char *razon;
    };
    // The order of the checks shows in some cases: the version 2 text has no design either, yet
    // the version is the reason given. "p" and "P" clash because parameter names are compared
    // without case. The last text is written out in full because archivo() adds a design to
    // everything it builds.
    const Caso casos[] = {
        {"no es json", "El archivo no es un reporte de Velmar."},
        {R"({"formato": "velmar-diseno", "version": 1})", "El archivo no es un reporte de Velmar."},
        {R"({"formato": "velmar-reporte", "version": 2, "datos": []})",
         "El reporte no es de la versión que este programa lee (1)."},
        {archivo(R"({"nombre": "p", "tipo": "hora"})", ""), "El reporte está dañado: el tipo del parámetro \"p\"."},
        {archivo(R"({"nombre": "p", "tipo": "texto"}, {"nombre": "P", "tipo": "texto"})", ""),
         "El reporte está dañado: el nombre de parámetro \"P\"."},
        {archivo(R"({"nombre": "p x", "tipo": "texto"})", ""),
         "El reporte está dañado: el nombre de parámetro \"p x\"."},
        {archivo("", R"({"nombre": "", "consulta": "DELETE FROM Clientes"})"),
         "La consulta de los datos \"\" no es una sola instrucción SELECT."},
        {archivo("", R"({"nombre": "", "consulta": "SELECT 1; DELETE FROM Clientes"})"),
         "La consulta de los datos \"\" no es una sola instrucción SELECT."},
        {archivo("", R"({"nombre": "", "consulta": "SELECT :x"})"),
         "La consulta de los datos \"\" usa el parámetro :x, que el reporte no declara."},
        {archivo("", R"({"nombre": "", "consulta": "SELECT 1"}, {"nombre": "", "consulta": "SELECT 2"})"),
         "El reporte está dañado: los datos \"\" se repiten."},
        {R"({"formato": "velmar-reporte", "version": 1, "datos": []})", "El reporte no tiene diseño."},
    };
    for (const Caso &c : casos) {
        QString razon;
        EXPECT_FALSE(leerReporte(c.texto, &razon)) << c.texto.toStdString();
        EXPECT_EQ(razon, QString::fromUtf8(c.razon)) << c.texto.toStdString();
    }
}

TEST(ArchivoReporte, LosParametrosSeLiganYLosMultiplesSeExpanden) {
    // Only the declared parameters of this report matter here; its own "SELECT 1" is a filler,
    // since each case hands prepararConsulta its statement separately.
    const auto r = leerReporte(archivo(R"({"nombre": "pSucursal", "tipo": "entero", "multiple": true},
        {"nombre": "pCliente", "tipo": "texto"})",
                                       R"({"nombre": "", "consulta": "SELECT 1"})"));
    ASSERT_TRUE(r);
    struct Caso {
        const char *sql;
        QHash<QString, QVariantList> valores;
        const char *preparado;
        QStringList ligados;
        QVariantList ligadosValores;
    };
    // The values 1, 2 and 4 become :pSucursal_0 to :pSucursal_2, each bound under its own name.
    // With no values the list becomes NULL, which keeps the IN valid, matches no row and binds
    // nothing; ":psucursal" is still recognised in another case. A single parameter used twice is
    // bound once, and one without a value is bound as an empty QVariant. Names inside quotes or
    // comments, and the :: of a cast, are left alone.
    const Caso casos[] = {
        {"SELECT a FROM t WHERE s IN (:pSucursal)",
         {{QStringLiteral("pSucursal"), {1, 2, 4}}},
         "SELECT a FROM t WHERE s IN (:pSucursal_0, :pSucursal_1, :pSucursal_2)",
         {"pSucursal_0", "pSucursal_1", "pSucursal_2"},
         {1, 2, 4}},
        {"SELECT a FROM t WHERE s IN (:psucursal)", {}, "SELECT a FROM t WHERE s IN (NULL)", {}, {}},
        {"SELECT a FROM t WHERE c = :pCliente OR :pCliente = '*'",
         {{QStringLiteral("pCliente"), {QStringLiteral("C1")}}},
         "SELECT a FROM t WHERE c = :pCliente OR :pCliente = '*'",
         {"pCliente"},
         {QStringLiteral("C1")}},
        {"SELECT ':pCliente', x::text -- :pSucursal\n/* :pCliente */ FROM t WHERE c = :pCliente",
         {},
         "SELECT ':pCliente', x::text -- :pSucursal\n/* :pCliente */ FROM t WHERE c = :pCliente",
         {"pCliente"},
         {QVariant()}},
    };
    for (const Caso &c : casos) {
        const ConsultaPreparada p = prepararConsulta(QString::fromUtf8(c.sql), *r, c.valores);
        EXPECT_EQ(p.sql, QString::fromUtf8(c.preparado)) << c.sql;
        QStringList nombres;
        QVariantList valores;
        // Splits the bound pairs into two parallel lists, so the order of binding is checked along
        // with the names and values.
        for (const auto &x : p.parametros) {
            nombres << x.nombre;
            valores << x.valor;
        }
        EXPECT_EQ(nombres, c.ligados) << c.sql;
        EXPECT_EQ(valores, c.ligadosValores) << c.sql;
    }
}

TEST(ArchivoReporte, ElTextoDeUnEditorSeConviertePorElTipo) {
    struct Caso {
        TipoValor tipo;
        const char *texto;
        // Empty when the text must be refused for that type.
        std::optional<QVariant> valor;
    };
    // Text keeps its outer blanks, while a date drops them. "1.50" is refused as an integer
    // instead of being cut to 1. A date is read as day/month/year with slashes or year-month-day
    // with hyphens, must exist in the calendar (31/02 does not) and becomes midnight of that day.
    // An empty text is refused for integers and dates.
    const Caso casos[] = {
        {TipoValor::Texto, " a ", QVariant(QStringLiteral(" a "))},
        {TipoValor::Entero, "42", QVariant(qlonglong(42))},
        {TipoValor::Entero, "1.50", std::nullopt},
        {TipoValor::Entero, "", std::nullopt},
        {TipoValor::Decimal, "1.5", QVariant(1.5)},
        {TipoValor::Decimal, "abc", std::nullopt},
        {TipoValor::Fecha, "31/12/2006", QVariant(QDateTime(QDate(2006, 12, 31), QTime(0, 0)))},
        {TipoValor::Fecha, "2006-12-31", QVariant(QDateTime(QDate(2006, 12, 31), QTime(0, 0)))},
        {TipoValor::Fecha, "31/02/2006", std::nullopt},
        {TipoValor::Fecha, " 01/03/2007 ", QVariant(QDateTime(QDate(2007, 3, 1), QTime(0, 0)))},
        {TipoValor::Fecha, "2006-12-31 y más", std::nullopt},
        {TipoValor::Fecha, "2006/12/31", std::nullopt},
        {TipoValor::Fecha, "2006.12.31", std::nullopt},
        {TipoValor::Fecha, "", std::nullopt},
        {TipoValor::Fecha, "hoy", std::nullopt},
        {TipoValor::Logico, "true", QVariant(true)},
        {TipoValor::Logico, "False", QVariant(false)},
    };
    for (const Caso &c : casos) {
        QString razon;
        const auto v = convertirValor(c.tipo, QString::fromUtf8(c.texto), &razon);
        EXPECT_EQ(v, c.valor) << c.texto;
        // A reason is given exactly when the conversion fails; a successful one leaves it empty.
        EXPECT_EQ(razon.isEmpty(), c.valor.has_value()) << c.texto;
    }
}

} // namespace
