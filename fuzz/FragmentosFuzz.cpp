// The fragment index never changes what a fragment search finds. The input is a name, a line
// break and a typed fragment; the name is stored beside a few fixed ones, and the rows the index
// gives, alone or with the exact test, are the rows of the scan.
#include "ApoyoFuzz.h"
#include "Dialecto.h"
#include "Esquema.h"
#include "Fragmentos.h"

#include <memory>

using namespace velmar;
using velmar::fuzz::exigir;

namespace {
struct Base {
    db::Diccionario dic = db::Diccionario::leer(
        {{QStringLiteral("nombres.esq"),
          QStringLiteral(
              "tabla Nombres\n  Id entero requerido\n  Nombre texto(200)\n  clave Id\n  fragmento Nombre\n")}});
    std::unique_ptr<db::Conexion> cx;

    Base() {
        db::DatosConexion d;
        d.archivo = fuzz::archivo(QStringLiteral("fragmentos.db"));
        cx = std::make_unique<db::Conexion>(d);
        exigir(cx->abrir(nullptr, true));
        db::Transaccion t(*cx);
        db::Esquema(*cx, dic).crearBase();
        int id = 0;
        for (const char *nombre : {"José Núñez", "ÁLVARO PEÑA", "Comercial K-9 S.R.L.", "Ferretería \u0130zmir",
                                   "ana_maria 100%", "Oficina \u212Aelvin"})
            cx->ejecutar(QStringLiteral("INSERT INTO Nombres VALUES (:i, :n)"),
                         {{"i", ++id}, {"n", QString::fromUtf8(nombre)}});
        t.confirmar();
    }

    QList<int> leer(const QString &condicion, const db::Parametros &p) {
        QList<int> r;
        QSqlQuery q = cx->ejecutar(QStringLiteral("SELECT Id FROM Nombres WHERE %1 ORDER BY Id").arg(condicion), p);
        while (q.next())
            r << q.value(0).toInt();
        return r;
    }
};
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *datos, size_t tamano) {
    static Base b;
    const QString texto = QString::fromUtf8(fuzz::bytesDe(datos, tamano));
    const qsizetype corte = texto.indexOf(u'\n');
    if (corte < 0) return 0;
    b.cx->ejecutar(QStringLiteral("DELETE FROM Nombres WHERE Id > 100"));
    // The column holds 200 characters; a longer name is refused by the database, not a finding.
    b.cx->ejecutar(QStringLiteral("INSERT INTO Nombres VALUES (101, :n)"), {{"n", texto.left(corte).left(200)}});

    // The search's own pattern: the folded fragment, its "%" and "_" kept as wildcards.
    QString patron = QStringLiteral("%");
    for (const QChar ch : db::plegar(texto.mid(corte + 1))) {
        if (ch == u'\\') patron += u'\\';
        patron += ch;
    }
    patron += u'%';
    db::Parametros p{{"pFiltro", patron}};
    const QString indice =
        db::condicionFragmento(*b.cx, *b.dic.tabla(QStringLiteral("Nombres")), QStringLiteral("Nombre"), patron, p);
    if (indice.isEmpty()) return 0;
    const QString exacta = b.cx->dialecto().comoEnRecorrido(QStringLiteral("Nombre"), QStringLiteral(":pFiltro"));
    const QList<int> recorrido = b.leer(exacta, p);
    exigir(b.leer(indice + QStringLiteral(" AND ") + exacta, p) == recorrido);
    exigir(b.leer(indice, p) == recorrido);
    return 0;
}
