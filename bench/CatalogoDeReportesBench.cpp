// The parameter form of a catalogue report with a customer look-up over 100,000 customers, from
// loading the report's rows until the look-up's first page of choices is there, against the floor:
// the same dialog with the same label and drop-down built by hand, its list a plain model of that
// page read by a hand-written query. What is left between them is the engine's own work: reading
// the report's rows, checking the look-up's names against the schema, the lazy list. Each backend.
#include "BaseDeBench.h"
#include "ListaPaginada.h"
#include "TDM.h"
#include "TfmRepParam.h"

#include <QComboBox>
#include <QElapsedTimer>
#include <QHeaderView>
#include <QLabel>
#include <QSqlQuery>
#include <QStandardItemModel>
#include <QTableView>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>

using namespace velmar;
using namespace velmar::pruebas;

namespace {
// Has to exceed ListaPaginada::FilasPorPagina, since both sides are checked for a full first page.
constexpr int clientesDelCatalogo = 100000;
}

static void FormaDeReporteConBusquedaDeClientes(benchmark::State &state) {
    auto base = baseDeBench(state, Contenido::Completa);
    if (!base) return;
    QTemporaryDir dir;
    // Declared after base and dir, so it is destroyed before them and its connection never
    // outlives the database or the folder it was given.
    TDM tdm;
    if (!conectarDataModule(tdm, *base, dir.path())) return state.SkipWithError("sin conexión");
    tdm.CrearParametrosReporte();
    db::Conexion &cx = tdm.Velmar();
    // The number is padded to six digits, so customer 42 is 'C000042' on either engine.
    const QString codigo = cx.motor() == db::Motor::SQLite ? QStringLiteral("'C' || substr('000000' || i, -6, 6)")
                                                           : QStringLiteral("'C' || lpad(i::text, 6, '0')");
    cx.ejecutar(QStringLiteral("INSERT INTO Clientes (IdCompania, IdCliente, ClienteNombre) WITH RECURSIVE n(i) AS "
                               "(SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < %1) SELECT 1, %2, 'Cliente ' || i "
                               "FROM n")
                    .arg(clientesDelCatalogo)
                    .arg(codigo));
    cx.ejecutar(QStringLiteral("ANALYZE"));
    cx.ejecutar(QStringLiteral("INSERT INTO Reportes (idReporte, Tipo, idPadre, Nombre, Modulo, Reporte) VALUES (100, "
                               "'R', 2, 'Ventas por Cliente', 'Ventas', 'Ventas.vrep')"));
    // The report's only parameter. Its names are the ones the floor's query uses: the code from
    // IdCliente, the text from ClienteNombre, in Clientes, narrowed by company and not by branch.
    // Changing one side means changing the other.
    cx.ejecutar(
        QStringLiteral("INSERT INTO DetReportes (idReporte, Titulo, Tipo, PorDefecto, Opciones, Tabla, CrValor, "
                       "Visible, LkFtCompania, LkFtSucursal) VALUES (100, 'Cliente', 'LK*', 'IdCliente', "
                       "'ClienteNombre', 'Clientes', 'pCliente', 1, 1, 0)"));
    double formaMs = 0, pisoMs = 0;
    for (auto _ : state) {
        QElapsedTimer reloj;
        reloj.start();
        {
            TfmRepParam forma(tdm);
            forma.Cargar(QStringLiteral("100"));
            // The report has a single look-up, so the first drop-down found is taken as its list.
            // Its count must equal one page: fewer means it wasn't filled, more that it read
            // beyond the first page.
            auto *lista = forma.pnParametros->findChild<QComboBox *>();
            if (!lista || lista->count() != ListaPaginada::FilasPorPagina)
                state.SkipWithError("la búsqueda no mostró su primera página");
            // Taken before the form goes out of scope, so destroying it isn't counted; the clock
            // restarts after that for the floor.
            formaMs += reloj.nsecsElapsed() / 1e6;
        }
        reloj.restart();
        {
            // The floor builds the same form but doesn't call Cargar(), so the form's construction
            // weighs equally on both sides.
            TfmRepParam forma(tdm);
            // The panel owns the label and the box, and the box owns its view and model, so they
            // all go with the form at the end of the scope.
            auto *etiqueta = new QLabel(QStringLiteral("Cliente"), forma.pnParametros);
            auto *caja = new QComboBox(forma.pnParametros);
            caja->setEditable(true);
            auto *vista = new QTableView(caja);
            vista->horizontalHeader()->hide();
            vista->verticalHeader()->hide();
            caja->setView(vista);
            auto *modelo = new QStandardItemModel(0, 2, caja);
            QSqlQuery q(cx.baseDatos());
            q.setForwardOnly(true);
            // The code breaks ties between equal names, which keeps the page's content and order
            // fixed.
            q.prepare(cx.dialecto().limite(QStringLiteral("SELECT IdCliente, ClienteNombre FROM Clientes WHERE "
                                                          "IdCompania = :c ORDER BY ClienteNombre, IdCliente"),
                                           ListaPaginada::FilasPorPagina));
            q.bindValue(QStringLiteral(":c"), 1);
            q.exec();
            while (q.next())
                modelo->appendRow({new QStandardItem(q.value(0).toString()), new QStandardItem(q.value(1).toString())});
            // Attached once filled, so the view isn't notified row by row.
            caja->setModel(modelo);
            // Attaching a filled model makes its first row current; this leaves the box with no
            // choice made.
            caja->setCurrentIndex(-1);
            caja->resize(150, caja->sizeHint().height());
            // The label's height derives from the box's, so the box must be resized first.
            etiqueta->setGeometry(10, 7, etiqueta->sizeHint().width(), caja->height() - 2);
            etiqueta->setBuddy(caja);
            pisoMs += reloj.nsecsElapsed() / 1e6;
            // Checked after the time is taken, so a short page is reported without adding to the
            // floor.
            if (modelo->rowCount() != ListaPaginada::FilasPorPagina) state.SkipWithError("el piso no leyó la página");
        }
    }
    const double n = double(state.iterations());
    state.counters["forma_ms"] = formaMs / n;
    state.counters["piso_ms"] = pisoMs / n;
    state.counters["forma_por_piso"] = pisoMs > 0 ? formaMs / pisoMs : 0;
    // The connection belongs to tdm and is closed while tdm, dir and base are still alive; nothing
    // may query through cx after this.
    cx.cerrar();
}
BENCHMARK(FormaDeReporteConBusquedaDeClientes)
    ->Arg(int(db::Motor::SQLite))
    ->Arg(int(db::Motor::PostgreSQL))
    ->Unit(benchmark::kMillisecond)
    ->Iterations(20);
