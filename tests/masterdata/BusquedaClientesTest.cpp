/*
 * Checks the customer search by prefix and by fragment, first through BusquedaClientes itself and
 * then through the two dialogs built on it. The fixture stores five customers in company 1 and one
 * in company 2, and the expected lists depend on exactly those rows. For the dialogs, a test puts
 * the user's actions in mensajes.alEjecutar and then calls Buscar or buscarCliente, which runs
 * them while the dialog is being executed; the handler must therefore be set first. The last test
 * adds thousands of names and compares the paged list with a filter done in memory.
 */
#include "BusquedaClientes.h"
#include "../core/ConDataModule.h"
#include "Dialecto.h"
#include "Fragmentos.h"
#include "ListaPaginada.h"
#include "MensajesDePrueba.h"
#include "TfmDlgBuscarCliente.h"
#include "TfmDlgBusquedaCli.h"

#include <QHeaderView>
#include <QLineEdit>
#include <QPushButton>
#include <QSqlQuery>
#include <QTableView>
#include <QTest>
#include <algorithm>
#include <gtest/gtest.h>

using namespace velmar;
using Columna = BusquedaClientes::Columna;

namespace {
class BusquedaClientes_ : public pruebas::ConDataModule {
protected:
    void SetUp() override {
        ConDataModule::SetUp();
        // A skip or a fatal failure in the base SetUp only returns from that function, so it is
        // checked here before vm() is used.
        if (IsSkipped() || HasFatalFailure()) return;
        vm().ejecutar(QStringLiteral("INSERT INTO Companias (IdCompania, CompaniaNombre, IdMoneda) VALUES (2, 'Dos', "
                                     "'RD')"));
        // Each row serves a case: a lower-case code, an apostrophe, accents, a literal "%" and two
        // RNC values beginning with 101. The customer of company 2 shares the beginnings "C00",
        // "ACME" and "101", so a search that ignored the company would list it.
        const struct {
            int compania;
            const char *codigo, *nombre, *rnc, *telefono;
        } clientes[] = {
            {1, "C000041", "ACME", "101-00001-1", "5551111"}, {1, "C000042", "O'Neil Ferretería", "131", "5552222"},
            {1, "C001000", "José Pérez", "402", "5553333"},   {1, "D000001", "Distribuidora 100%", "101-9", ""},
            {1, "c00x", "Colmado Ñandú", "", "5554444"},      {2, "C000099", "ACME Dos", "101", ""},
        };
        for (const auto &c : clientes)
            vm().ejecutar(QStringLiteral("INSERT INTO Clientes (IdCompania, IdCliente, ClienteNombre, RNC, Telefono1) "
                                         "VALUES (:c, :i, :n, :r, :t)"),
                          {{"c", c.compania},
                           {"i", QString::fromUtf8(c.codigo)},
                           {"n", QString::fromUtf8(c.nombre)},
                           {"r", QString::fromUtf8(c.rnc)},
                           {"t", QString::fromUtf8(c.telefono)}});
        tdm.ColorBusca = 255;
    }
    QStringList codigos(const std::vector<FilaCliente> &filas) {
        QStringList r;
        for (const auto &f : filas)
            r << f.idCliente;
        return r;
    }
    // The codes the dialog lists (one page holds them all).
    QStringList listados(DialogoBusqueda &d) {
        QStringList r;
        for (int i = 0; i < d.lista->filasLeidas(); ++i)
            r << d.lista->valor(i, QStringLiteral("IdCliente")).toString();
        return r;
    }
    // alEjecutar receives the dialog being executed and returns its result, so no test waits for a
    // person.
    pruebas::MensajesDePrueba mensajes;
};
VELMAR_EN_AMBOS_MOTORES(BusquedaClientes_);
} // namespace

TEST_P(BusquedaClientes_, PrefijoSinMayusculasNiAcentosConComodinYSoloDeLaCompania) {
    BusquedaClientes b(vm(), 1);
    // The text gets an open end, and "_" stands for one character: "C_01" fits C001000 (C, 0, 0,
    // 1) but not C000041, whose fourth character is 0. The empty text lists the whole company.
    const struct {
        Columna columna;
        const char *texto;
        QStringList esperados;
    } casos[] = {
        {Columna::Codigo, "C00", {"C000041", "C000042", "C001000", "c00x"}},
        {Columna::Codigo, "c0000", {"C000041", "C000042"}},
        {Columna::Codigo, "%1000", {"C001000"}}, // the user's "%" is a wildcard
        {Columna::Codigo, "C_01", {"C001000"}},
        {Columna::Nombre, "o'neil", {"C000042"}},
        {Columna::Nombre, "JOSE PEREZ", {"C001000"}},
        {Columna::Nombre, "colmado nandu", {"c00x"}},
        {Columna::Nombre, "Distribuidora 100%", {"D000001"}},
        {Columna::Nombre, "", {"C000041", "c00x", "D000001", "C001000", "C000042"}}, // folded name order
        {Columna::Rnc, "101", {"C000041", "D000001"}},
        {Columna::Codigo, "Z", {}},
    };
    for (const auto &c : casos)
        EXPECT_EQ(codigos(b.comienzaCon(c.columna, QString::fromUtf8(c.texto))), c.esperados) << c.texto;
}

TEST_P(BusquedaClientes_, FragmentoEnCualquierParteDelNombreOrdenadoPorNombre) {
    BusquedaClientes b(vm(), 1);
    EXPECT_EQ(codigos(b.nombreContiene(QStringLiteral("'nei"))), QStringList{"C000042"});
    EXPECT_EQ(codigos(b.nombreContiene(QStringLiteral("PÉR"))), QStringList{"C001000"});
    EXPECT_EQ(codigos(b.nombreContiene(QStringLiteral("ac"))), QStringList{"C000041"});
    // "er" is in "José Pérez" and in "Ferretería". The expected codes are in descending order,
    // which shows that the list follows the name and not the code.
    EXPECT_EQ(codigos(b.nombreContiene(QStringLiteral("er"))), (QStringList{"C001000", "C000042"}));
    const auto todos = b.nombreContiene({});
    ASSERT_EQ(todos.size(), 5u);
    EXPECT_EQ(todos[4].telefono1, QStringLiteral("5552222"));
}

// Plain ASCII names and names with accents take different paths through the fragment search;
// both must answer as if every name were folded, the user's "_" and "%" acting as wildcards.
TEST_P(BusquedaClientes_, FragmentoIgualEnNombresAsciiYConAcentos) {
    BusquedaClientes b(vm(), 1);
    // "_M" needs a character before the m, which both "ACME" and "Colmado" have. "a%1" spans from
    // an a in "Distribuidora" to the 1 of "100%". "x" finds nothing although the code c00x has
    // one, because only names are searched.
    const struct {
        const char *texto;
        QStringList esperados;
    } casos[] = {
        {"cm", {"C000041"}},     {"ORA 1", {"D000001"}}, {"_M", {"C000041", "c00x"}},
        {"a%1", {"D000001"}},    {"ÑAN", {"c00x"}},      {"ANDU", {"c00x"}},
        {"jose p", {"C001000"}}, {"ería", {"C000042"}},  {"x", {}},
    };
    for (const auto &c : casos)
        EXPECT_EQ(codigos(b.nombreContiene(QString::fromUtf8(c.texto))), c.esperados) << c.texto;
}

TEST_P(BusquedaClientes_, BuscarPorCodigoListaLosQueEmpiezanYOkDevuelveLaFilaActual) {
    TfmDlgBuscarCliente d(tdm);
    EXPECT_EQ(d.windowTitle(), QStringLiteral("Buscando Cliente"));
    mensajes.alEjecutar = [&](QDialog &) {
        EXPECT_EQ(d.primeraColumna(), QStringLiteral("IdCliente"));
        EXPECT_EQ(d.txtBuscar->text(), QStringLiteral("C00"));
        EXPECT_EQ(listados(d), (QStringList{"C000041", "C000042", "C001000", "c00x"}));
        // Typing locates without a new query; Down copies the next row's code into the box.
        d.txtBuscar->clear();
        // The box is cleared first because it still holds "C00". The typed text then moves to row
        // 2, C001000; Down goes to c00x and Up comes back, so Return accepts C001000.
        QTest::keyClicks(d.txtBuscar, QStringLiteral("c0010"));
        EXPECT_EQ(d.filaActual(), 2);
        QTest::keyClick(d.txtBuscar, Qt::Key_Down);
        EXPECT_EQ(d.txtBuscar->text(), QStringLiteral("c00x"));
        QTest::keyClick(d.txtBuscar, Qt::Key_Up);
        QTest::keyClick(d.txtBuscar, Qt::Key_Return); // OK is the default button
        return d.result();
    };
    // QDialog passes Return on to its default button only while that button is visible, so the
    // dialog is shown before the handler sends its keys.
    d.show();
    // The first argument picks the column that leads the list and is searched: 0 the code, 1 the
    // name, as the primeraColumna() checks of this test and the next one show.
    EXPECT_EQ(d.Buscar(0, QStringLiteral("C00"), true), int(QDialog::Accepted));
    EXPECT_EQ(d.IdCliente, QStringLiteral("C001000"));
    EXPECT_EQ(d.ClienteNombre, QStringLiteral("José Pérez"));
}

TEST_P(BusquedaClientes_, PorNombreElNombreVaPrimeroYElRncArrastradoAlFrenteFiltraRnc) {
    TfmDlgBuscarCliente d(tdm);
    mensajes.alEjecutar = [&](QDialog &) {
        EXPECT_EQ(d.primeraColumna(), QStringLiteral("ClienteNombre"));
        EXPECT_EQ(listados(d), QStringList{"C000042"});
        d.moverAlFrente(QStringLiteral("RNC")); // what dragging the column does
        d.txtBuscar->setText(QStringLiteral("101"));
        // The filter applies to whichever column is in front, so "101" is now compared with the
        // RNC and no longer with the name.
        d.btnFiltrar->click();
        EXPECT_EQ(listados(d), (QStringList{"C000041", "D000001"}));
        // Row 1 is the second one, D000001. Choosing a row other than the first proves that the
        // double click accepts the current row.
        d.dxGrid->setCurrentIndex(d.lista->index(1, 0));
        emit d.dxGrid->doubleClicked(d.dxGrid->currentIndex());
        return d.result();
    };
    EXPECT_EQ(d.Buscar(1, QStringLiteral("O'Neil"), true), int(QDialog::Accepted));
    EXPECT_EQ(d.IdCliente, QStringLiteral("D000001"));
}

TEST_P(BusquedaClientes_, SinResultadoConListaVaciaConCancelarYSinBuscarYa) {
    // OK on an empty list.
    mensajes.alEjecutar = [](QDialog &d) {
        // buscarCliente creates its own dialog, out of the test's reach, so the button is looked
        // up by its object name; renaming it would make findChild return null.
        d.findChild<QPushButton *>(QStringLiteral("bbOK"))->click();
        return d.result();
    };
    EXPECT_FALSE(buscarCliente(tdm, nullptr, 0, QStringLiteral("ZZZ")));
    // Esc on a full list.
    mensajes.alEjecutar = [](QDialog &d) {
        QTest::keyClick(&d, Qt::Key_Escape);
        return d.result();
    };
    EXPECT_FALSE(buscarCliente(tdm, nullptr, 0, QStringLiteral("C")));
    // BuscarYa false starts empty.
    TfmDlgBuscarCliente d(tdm);
    mensajes.alEjecutar = [&](QDialog &) {
        // The same text "C" would list four customers if it were searched, so an empty list here
        // shows that the false argument held the search back.
        EXPECT_EQ(d.lista->filasLeidas(), 0);
        d.bbOK->click();
        return d.result();
    };
    d.Buscar(0, QStringLiteral("C"), false);
    EXPECT_TRUE(d.IdCliente.isEmpty());
    // And the entry gives the chosen customer.
    mensajes.alEjecutar = [](QDialog &d) {
        d.findChild<QPushButton *>(QStringLiteral("bbOK"))->click();
        return d.result();
    };
    // The handler selects nothing before pressing OK, so this also checks that the list opens with
    // a current row.
    const auto elegido = buscarCliente(tdm, nullptr, 1, QStringLiteral("acme"));
    ASSERT_TRUE(elegido);
    EXPECT_EQ(elegido->IdCliente, QStringLiteral("C000041"));
    EXPECT_EQ(elegido->ClienteNombre, QStringLiteral("ACME"));
}

TEST_P(BusquedaClientes_, BusquedaPorNombreEnterBuscaYAceptaEscNoAcepta) {
    TfmDlgBusquedaCli d(tdm);
    EXPECT_EQ(d.windowTitle(), QStringLiteral("Busqueda"));
    mensajes.alEjecutar = [&](QDialog &) {
        EXPECT_EQ(d.gridBuscar->model()->rowCount(), 1);
        d.txtBuscar->setText(QStringLiteral("o'nei"));
        // Return means two things in this dialog: in the text box it searches again and leaves the
        // dialog open, and in the grid it accepts the current row.
        QTest::keyClick(d.txtBuscar, Qt::Key_Return);
        EXPECT_TRUE(d.isVisible());
        EXPECT_EQ(d.filaActual().idCliente, QStringLiteral("C000042"));
        QTest::keyClick(d.gridBuscar, Qt::Key_Return);
        return d.result();
    };
    d.show();
    d.Buscar(QStringLiteral("pérez"));
    EXPECT_TRUE(d.Aceptado);
    EXPECT_EQ(d.filaActual().telefono1, QStringLiteral("5552222"));

    TfmDlgBusquedaCli esc(tdm);
    mensajes.alEjecutar = [&](QDialog &) {
        QTest::keyClick(&esc, Qt::Key_Escape);
        return esc.result();
    };
    // "a" is in several names, so Aceptado is false because of Esc and not for lack of rows.
    esc.Buscar(QStringLiteral("a"));
    EXPECT_FALSE(esc.Aceptado);
}

// A fragment search reads its list a page at a time, however its rows are found (the fragment
// index for a rare fragment; the names walked in order for a common one, or one the index cannot
// narrow): page by page, to the last, it lists exactly the company's names that hold the fragment,
// in name and code order.
TEST_P(BusquedaClientes_, FragmentoPaginaAPaginaListaLosNombresQueLoTienenEnOrden) {
    // More names hold "nte" than the fragment index hands over; some names repeat, some have
    // accents, and the other company's names hold the same fragments.
    vm().ejecutar(QStringLiteral("INSERT INTO Clientes (IdCompania, IdCliente, ClienteNombre) WITH RECURSIVE n(i) AS "
                                 "(SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 3400) SELECT 1 + i / 3000, 'K' || "
                                 "i, CASE WHEN i % 11 = 0 THEN 'Cliente repetido' WHEN i % 7 = 0 THEN 'CLIENTÉ Ñoño ' "
                                 "|| i ELSE 'Cliente ' || i END FROM n"));
    // The reference list takes its order from the base and keeps each name folded. The insert
    // gives company 1 the numbers 1 to 2999 and company 2 the numbers 3000 to 3400, through the
    // integer division i / 3000.
    QList<QPair<QString, QString>> todos;
    QSqlQuery q = vm().ejecutar(QStringLiteral(
        "SELECT IdCliente, ClienteNombre FROM Clientes WHERE IdCompania = 1 ORDER BY ClienteNombre, IdCliente"));
    while (q.next())
        todos.append({q.value(0).toString(), db::plegar(q.value(1).toString())});

    BusquedaClientes b(vm(), 1);
    ListaPaginada lista(vm(), {{QStringLiteral("IdCliente"), {}}, {QStringLiteral("ClienteNombre"), {}}});
    const int pagina = ListaPaginada::FilasPorPagina;
    // The texts range from common to absent: "nte" is in all 2999 added names of company 1, "e re"
    // only in the 272 equal names 'Cliente repetido', where the code alone decides the order, "nte
    // 2999" in a single name, and "zz" in none.
    for (const char *texto : {"nte", "NTE 1", "nte 2999", "e re", "oño", "te", "zz"}) {
        const QString fragmento = QString::fromUtf8(texto);
        QStringList esperados;
        for (const auto &[codigo, nombre] : todos)
            if (nombre.contains(db::plegar(fragmento))) esperados << codigo;
        const auto c = b.fragmento(fragmento);
        lista.consultar(c.select, c.parametros, c.clave);
        // After each page the rows read must be the pages so far times the page size, capped at
        // the total. With no match the first pass expects 0 rows and ends the loop.
        for (int paginas = 1;; ++paginas) {
            EXPECT_EQ(lista.filasLeidas(), std::min(int(esperados.size()), paginas * pagina)) << texto;
            if (!lista.canFetchMore({})) break;
            lista.fetchMore({});
        }
        QStringList leidos;
        for (int i = 0; i < lista.filasLeidas(); ++i)
            leidos << lista.valor(i, QStringLiteral("IdCliente")).toString();
        EXPECT_EQ(leidos, esperados) << texto;
    }
    // Guards the premise of the test: if the limit were raised to 2999 or more, "nte" would no
    // longer be a common fragment and the insert above would need more names.
    EXPECT_GT(std::count_if(todos.begin(), todos.end(), [](const auto &t) { return t.second.contains(u"nte"); }),
              db::maxCandidatosFragmento);
}
