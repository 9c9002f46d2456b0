/*
 * Drives a ConjuntoDatos over the Articulos table through inserts, edits, deletes, paging and text
 * search, and compares what the object reports with what the server stores. Tests about order
 * install recording callbacks after abrir(), act, then take the recorded list, which empties it,
 * so a comparison covers just the last step. Values go in through setValor() and reach the table
 * at grabar(); cancelar() drops them. The concurrent edits need a second connection that writes
 * between setValor() and grabar().
 */
#include "ArticulosDePrueba.h"
#include "LetrasQueLocalizan.h"
#include "ListaPaginada.h"

#include <QSet>
#include <QTableView>
#include <gtest/gtest.h>

using namespace velmar;
using Estado = ConjuntoDatos::Estado;

namespace {
// Fixture over the data set that ConArticulos supplies as conjunto. The callbacks append to
// eventos through this, and the list grows until tomarEventos() is called.
class ConjuntoDatos_ : public pruebas::ConArticulos {
protected:
    // Every event of the data set, in the order it fires.
    void registrarEventos() {
        // The inner lambda copies this and the pointer, because it outlives the call to anota.
        // Copying the pointer alone is enough: the names are string literals, which last for the
        // whole program.
        auto anota = [this](const char *nombre) { return [this, nombre] { eventos << QString::fromLatin1(nombre); }; };
        auto &c = *conjunto;
        c.antesDeInsertar = anota("antesDeInsertar");
        c.antesDeEditar = anota("antesDeEditar");
        c.alNuevoRegistro = anota("alNuevoRegistro");
        c.antesDeGrabar = anota("antesDeGrabar");
        c.despuesDeGrabar = anota("despuesDeGrabar");
        c.antesDeCancelar = anota("antesDeCancelar");
        c.antesDeBorrar = anota("antesDeBorrar");
        c.alDesplazar = anota("alDesplazar");
        // The state is recorded as its number, so the expected lists depend on the order of the
        // enum: 1 is seen after a save or a cancel, 2 after editar() and 3 after agregar().
        c.cambioDeEstado = [this](Estado e) { eventos << QStringLiteral("estado %1").arg(int(e)); };
        // Installing this handler also changes how grabar() fails: the refusal arrives here and
        // the call returns false, whereas with no handler it is thrown as ErrorDatos.
        c.errorAlGrabar = [this](const QString &m) { eventos << QStringLiteral("errorAlGrabar ") + m; };
        c.errorAlBorrar = [this](const QString &m) { eventos << QStringLiteral("errorAlBorrar ") + m; };
    }
    // Fills a row that can be saved. The price is typed with a thousands separator on purpose:
    // "1,234.50" has to be stored as 1234.5.
    void llenar(int id, const QString &nombre) {
        conjunto->setValor("IdCompania", 1);
        conjunto->setValor("IdArticulo", QString::number(id));
        conjunto->setValor("Nombre", nombre);
        conjunto->setValor("Precio", QStringLiteral("1,234.50"));
    }
    // Hands over the list and leaves it empty in one step; without the reset, the next comparison
    // would also see the events of the step before.
    QStringList tomarEventos() { return std::exchange(eventos, {}); }
    QStringList eventos;
};
} // namespace

// Takes one row through insert and save, then starts a second insert that is cancelled, then edits
// the first row, checking the events after each step and the table after the saves.
TEST_P(ConjuntoDatos_, AgregarGrabarYCancelarDisparanLosEventosEnOrden) {
    conjunto->abrir();
    registrarEventos();
    // Shared by both insertions below, since the one that ends cancelled must begin just like the
    // one that is saved.
    const QStringList alAgregar{"antesDeInsertar", "estado 3", "alNuevoRegistro", "alDesplazar"};

    conjunto->agregar();
    EXPECT_EQ(tomarEventos(), alAgregar);
    llenar(7, QStringLiteral("Café"));
    EXPECT_TRUE(conjunto->grabar());
    // The state is back to 1 before despuesDeGrabar fires, so a handler there finds the row
    // already out of insertion. Saving does not fire alDesplazar.
    EXPECT_EQ(tomarEventos(), (QStringList{"antesDeGrabar", "estado 1", "despuesDeGrabar"}));
    EXPECT_EQ(cx().valor(QStringLiteral("SELECT Nombre FROM Articulos WHERE IdArticulo = 7")).toString(), "Café");
    // Compared as Dinero and not as text, so the number of decimals in the stored value does not
    // matter.
    EXPECT_EQ(Dinero::desdeVariant(cx().valor(QStringLiteral("SELECT Precio FROM Articulos"))),
              *Dinero::desdeTexto("1234.5"));

    conjunto->agregar();
    conjunto->cancelar();
    EXPECT_EQ(tomarEventos(), (alAgregar + QStringList{"antesDeCancelar", "estado 1", "alDesplazar"}));
    // The cancelled row leaves the list and the current row is again the saved one, not an empty
    // position after it.
    EXPECT_EQ(conjunto->filasLeidas(), 1);
    EXPECT_EQ(conjunto->valor("Nombre").toString(), "Café");

    // Unlike agregar(), editar() fires no alDesplazar, because the current row stays the same. The
    // quantity is typed as text and read back from the table as the number 3.
    conjunto->editar();
    conjunto->setValor("Cantidad", QStringLiteral("3"));
    EXPECT_TRUE(conjunto->grabar());
    EXPECT_EQ(tomarEventos(),
              (QStringList{"antesDeEditar", "estado 2", "antesDeGrabar", "estado 1", "despuesDeGrabar"}));
    EXPECT_EQ(cx().valor(QStringLiteral("SELECT Cantidad FROM Articulos WHERE IdArticulo = 7")).toInt(), 3);
}

// A refused save must lose nothing the user typed: the row stays in insertion with its values, and
// the table still holds just the first article at the end.
TEST_P(ConjuntoDatos_, UnaGrabacionRechazadaDejaLaFilaEnInsercionConLoEscrito) {
    articulo(1, QStringLiteral("Arroz"));
    conjunto->abrir();
    registrarEventos();
    struct Caso {
        int id;
        QString nombre, precio, mensaje;
    };
    // One case per kind of refusal: key 1 is already taken by the row stored above, the second has
    // no name, and "12,34" has a comma that does not separate three digits, unlike the accepted
    // "1,234.50".
    const Caso casos[] = {
        {1, QStringLiteral("Otro"), QString(), QStringLiteral("Este registro ya existe.")},
        {2, QString(), QString(), QStringLiteral("Existen campos que no pueden estar en blanco.")},
        {3, QStringLiteral("Sal"), QStringLiteral("12,34"),
         QStringLiteral("El valor \"12,34\" no es válido para el campo Precio.")},
    };
    for (const Caso &c : casos) {
        SCOPED_TRACE(c.mensaje.toStdString());
        conjunto->agregar();
        conjunto->setValor("IdCompania", 1);
        conjunto->setValor("IdArticulo", c.id);
        conjunto->setValor("Nombre", c.nombre);
        conjunto->setValor("Precio", c.precio);
        // Discards the events of agregar(), so the comparison below sees those of grabar() alone.
        tomarEventos();
        EXPECT_FALSE(conjunto->grabar());
        EXPECT_EQ(tomarEventos(), (QStringList{"antesDeGrabar", "errorAlGrabar " + c.mensaje}));
        EXPECT_EQ(conjunto->estado(), Estado::Insercion);
        EXPECT_EQ(conjunto->valor("Nombre").toString(), c.nombre);
        // For "12,34" this is the text as typed, although it could not be converted: the user gets
        // it back to correct it.
        EXPECT_EQ(conjunto->valor("Precio").toString(), c.precio);
        // Leaves the insertion, so that the next case begins with a new row and not with the
        // refused values.
        conjunto->cancelar();
    }
    // A row with nothing typed never reaches the server.
    conjunto->agregar();
    tomarEventos();
    EXPECT_FALSE(conjunto->grabar());
    EXPECT_EQ(tomarEventos(),
              (QStringList{"antesDeGrabar", "errorAlGrabar Al menos un campo debe contener información."}));
    // Without a handler the refusal travels to the caller.
    conjunto->errorAlGrabar = nullptr;
    // The row is still in insertion after the refusal above, so the same empty row is refused
    // again, this time with nobody to receive the message.
    EXPECT_THROW(conjunto->grabar(), ErrorDatos);
    EXPECT_EQ(cx().valor(QStringLiteral("SELECT COUNT(*) FROM Articulos")).toInt(), 1);
}

// The Ventas row refers to article 1 and not to article 2, so the same call is refused for the
// first row and accepted for the second.
TEST_P(ConjuntoDatos_, BorrarUnaFilaReferidaLaDejaYLoDice) {
    articulo(1, QStringLiteral("Arroz"));
    articulo(2, QStringLiteral("Sal"));
    cx().ejecutar(QStringLiteral("INSERT INTO Ventas VALUES (1, 1)"));
    conjunto->abrir();
    registrarEventos();

    // abrir() leaves the first row current, which is the referenced one. The refusal comes after
    // antesDeBorrar, and the list must keep the row because the table does.
    EXPECT_FALSE(conjunto->borrar());
    EXPECT_EQ(tomarEventos(), (QStringList{"antesDeBorrar", "errorAlBorrar Este registro no puede ser borrado, porque "
                                                            "tiene relación con otras tablas."}));
    EXPECT_EQ(conjunto->filasLeidas(), 2);

    conjunto->siguiente();
    EXPECT_TRUE(conjunto->borrar());
    EXPECT_EQ(nombres(), QStringList{"Arroz"});
    EXPECT_EQ(cx().valor(QStringLiteral("SELECT COUNT(*) FROM Articulos")).toInt(), 1);
}

// With 451 rows in the table, checks that showing the grid reads one page, that a search reads on
// as far as it needs, and that changes made between two pages neither hide nor repeat a row.
TEST_P(ConjuntoDatos_, LaGrillaLeePaginasSegunSeMuestranYLocalizarLeeLasQueFaltan) {
    {
        db::Transaccion t(cx());
        // The number is padded to four digits, so that ordering by name gives the same order as
        // ordering by number: 2 becomes "Artículo 0002" and stays ahead of "Artículo 0010".
        for (int i = 1; i <= 450; ++i)
            articulo(i, QStringLiteral("Artículo %1").arg(i, 4, 10, QChar(u'0')));
        articulo(451, QStringLiteral("Ñame"));
        t.confirmar();
    }
    QTableView vista;
    vista.setModel(&conjunto->modelo());
    conjunto->abrir();
    vista.resize(400, 300);
    vista.show();
    // A view 300 pixels high must not pull in the whole table: one page is loaded and the model
    // still offers more.
    EXPECT_EQ(vista.model()->rowCount(), ConjuntoDatos::FilasPorPagina);
    EXPECT_TRUE(conjunto->modelo().canFetchMore({}));
    EXPECT_EQ(vista.model()->index(0, 2).data().toString(), "Artículo 0001");

    // Folded prefix: "ñam" finds "Ñame" on the last page.
    EXPECT_TRUE(conjunto->localizar(2, QStringLiteral("ñam")));
    // Rows count from 0, so the 451st is 450. It was not loaded yet, so localizar() had to read
    // the remaining pages, which is why canFetchMore() is false afterwards.
    EXPECT_EQ(conjunto->actual(), 450);
    EXPECT_EQ(vista.model()->rowCount(), 451);
    EXPECT_FALSE(conjunto->modelo().canFetchMore({}));
    // A search that finds nothing leaves the current row where it was.
    EXPECT_FALSE(conjunto->localizar(2, QStringLiteral("zz")));
    EXPECT_EQ(conjunto->actual(), 450);

    // Rows deleted and inserted before the later pages are read: none is missed or read twice.
    conjunto->abrir();
    // Turns a refused save into a test failure that carries its message; the refusal would
    // otherwise be thrown.
    conjunto->errorAlGrabar = [](const QString &m) { ADD_FAILURE() << m.toStdString(); };
    EXPECT_TRUE(conjunto->borrar());
    // Key 0 sorts before the loaded rows and 1000 after the last one. Together with the deleted
    // first row they shift the positions, so pages read by row number could skip or repeat rows.
    for (int id : {0, 1000}) {
        conjunto->agregar();
        conjunto->setValor("IdCompania", 1);
        conjunto->setValor("IdArticulo", id);
        conjunto->setValor("Nombre", QStringLiteral("Nuevo %1").arg(id));
        ASSERT_TRUE(conjunto->grabar());
    }
    // nombres() has to bring in the pages not read yet: 451 rows, less one deleted, plus two
    // inserted, make 452. The set built from them has the same size only if no name is repeated.
    const QStringList leidos = nombres();
    EXPECT_EQ(leidos.size(), 452);
    EXPECT_EQ(QSet<QString>(leidos.begin(), leidos.end()).size(), 452);
    EXPECT_TRUE(leidos.contains("Artículo 0201"));
    EXPECT_FALSE(leidos.contains("Artículo 0001"));

    // Sorted descending by name, the pages still come in order without repeats.
    vista.sortByColumn(2, Qt::DescendingOrder);
    const QStringList todos = nombres();
    ASSERT_EQ(todos.size(), 452);
    // Ñ sorts as a letter after N here. Folded to N, as the search folds it, "Ñame" would fall
    // behind "Nuevo 1000", since "a" comes before "u".
    EXPECT_EQ(todos.front(), "Ñame");
    EXPECT_EQ(todos[1], "Nuevo 1000");
    EXPECT_EQ(todos.back(), "Artículo 0002");
}

// Two stations edit the same row. A save writes the columns changed here and is refused when one
// of them, or the row itself, was changed elsewhere after it was read; a change to another column
// is kept beside the new value.
TEST_P(ConjuntoDatos_, UnaEdicionEscribeSoloLoCambiadoSiNadieLoCambioAntes) {
    const QString otroUsuario =
        QStringLiteral("Este registro fue modificado o borrado por otro usuario. Sus cambios no fueron grabados.");
    struct Caso {
        const char *nombre;
        int id;
        const char *campo, *valor; // typed here after the row was read
        const char *otraEstacion;  // what another workstation writes meanwhile ("" nothing)
        bool grabado;
        const char *comprobar, *queda; // a column of the row afterwards and its value
    };
    // In the second case 4 is typed while the other station stores 7, so the save is refused and 7
    // remains. The fourth starts from a null, which SQL's "=" never matches, the fifth from a
    // price with four decimals, and the sixth must find its row by the old key 6 while writing 60.
    // In the last one both sides write Alta, and that alone must not count as a conflict.
    const Caso casos[] = {
        {"otra columna cambiada", 1, "Nombre", "Arroz selecto",
         "UPDATE Articulos SET Cantidad = 9 WHERE IdArticulo = 1", true, "Cantidad", "9"},
        {"la misma columna cambiada", 2, "Cantidad", "4", "UPDATE Articulos SET Cantidad = 7 WHERE IdArticulo = 2",
         false, "Cantidad", "7"},
        {"fila borrada", 3, "Nombre", "Sal yodada", "DELETE FROM Articulos WHERE IdArticulo = 3", false, "Nombre", ""},
        {"nulo al leerla", 4, "Fecha", "15/03/2026", "", true, "Fecha", "2026-03-15"},
        {"importe con decimales", 5, "Precio", "2.00", "UPDATE Articulos SET Cantidad = 1 WHERE IdArticulo = 5", true,
         "Cantidad", "1"},
        {"clave cambiada", 6, "IdArticulo", "60", "UPDATE Articulos SET Nombre = 'Otro' WHERE IdArticulo = 6", true,
         "Nombre", "Otro"},
        {"sello de la grabación cambiado", 7, "Nombre", "Azúcar",
         "UPDATE Articulos SET Alta = CURRENT_TIMESTAMP, Cantidad = 3 WHERE IdArticulo = 7", true, "Cantidad", "3"},
    };
    for (const Caso &c : casos) {
        articulo(c.id, QStringLiteral("Artículo"), 1, 5, "1234.5678");
        // Done before abrir(), so that the data set reads a null as the original value of Fecha.
        if (c.id == 4) cx().ejecutar(QStringLiteral("UPDATE Articulos SET Fecha = NULL WHERE IdArticulo = 4"));
    }
    conjunto->abrir();
    conjunto->ultimo();
    QStringList rechazos;
    conjunto->errorAlGrabar = [&rechazos](const QString &m) { rechazos << m; };
    // Every save stamps the row, as the audit columns are stamped.
    conjunto->antesDeGrabar = [this] { conjunto->setValor("Alta", QDateTime(QDate(2026, 1, 1), QTime(10, 0))); };
    // A connection of its own, so that its writes come from outside the data set, which is not
    // told about them.
    const auto otra = base().otraConexion();
    for (const Caso &c : casos) {
        SCOPED_TRACE(c.nombre);
        rechazos.clear();
        // The row is looked up by key, because positions are not fixed: the deleted row leaves the
        // list during the loop.
        for (int f = 0; f < conjunto->filasLeidas(); ++f)
            if (conjunto->valorFila(f, 1).toInt() == c.id) conjunto->ir(f);
        ASSERT_EQ(conjunto->valor("IdArticulo").toInt(), c.id);
        conjunto->editar();
        conjunto->setValor(c.campo, QString::fromUtf8(c.valor));
        // The place of this write matters: it comes after the row was read and edited, and before
        // it is saved. Earlier than the reading it would be no conflict, and later it would not be
        // noticed.
        if (*c.otraEstacion) otra->ejecutar(QString::fromUtf8(c.otraEstacion));
        EXPECT_EQ(conjunto->grabar(), c.grabado);
        // A saved key change moves the row: case 6 has to be looked up as 60, since 6 no longer
        // exists.
        const int id = c.grabado && QByteArray(c.campo) == "IdArticulo" ? QByteArray(c.valor).toInt() : c.id;
        const QVariant queda =
            cx().valor(QStringLiteral("SELECT %1 FROM Articulos WHERE IdArticulo = :i").arg(QLatin1String(c.comprobar)),
                       {{"i", id}});
        // A date may come back as a QDate or as text, so both are reduced to the ten characters of
        // "2026-03-15". A deleted row gives a null value and therefore an empty text.
        const QString texto =
            queda.typeId() == QMetaType::QDate ? queda.toDate().toString(Qt::ISODate) : queda.toString().left(10);
        EXPECT_EQ(QStringList(texto), QStringList(QString::fromUtf8(c.queda)));
        if (c.grabado) {
            EXPECT_TRUE(rechazos.isEmpty()) << rechazos.join(u'|').toStdString();
            EXPECT_EQ(conjunto->estado(), Estado::Consulta);
            // What was typed went in, and the row shows what the other workstation left.
            EXPECT_EQ(textoParaMostrar(conjunto->valor(c.campo)), QString::fromUtf8(c.valor));
            // Skipped when the checked column is the typed one, as with Fecha: the row shows
            // "15/03/2026" while queda holds "2026-03-15". QByteArray makes this a comparison of
            // contents and not of pointers.
            if (QByteArray(c.campo) != c.comprobar) {
                EXPECT_EQ(textoParaMostrar(conjunto->valor(c.comprobar)), QString::fromUtf8(c.queda));
            }
        } else {
            EXPECT_EQ(rechazos, QStringList{otroUsuario});
            // The edit stays open with the typed value, so nothing is lost until the user cancels.
            EXPECT_EQ(conjunto->estado(), Estado::Edicion);
            EXPECT_EQ(conjunto->valor(c.campo).toString(), QString::fromUtf8(c.valor));
            // Cancelling does more than restore what was first read: the row takes its current
            // values from the server, or leaves the list if it is gone.
            conjunto->cancelar();
            // The row as the other workstation left it: its value, or out of the list; a new edit
            // of the same column then saves.
            int fila = -1;
            for (int f = 0; f < conjunto->filasLeidas(); ++f)
                if (conjunto->valorFila(f, 1).toInt() == c.id) fila = f;
            if (QByteArray(c.otraEstacion).startsWith("DELETE")) {
                EXPECT_EQ(fila, -1);
                // With the row gone there is nothing to edit again, so the rest of the case does
                // not apply.
                continue;
            }
            // Stops the test if the current row is another one; the edit below would otherwise
            // change the wrong article.
            ASSERT_EQ(fila, conjunto->actual());
            EXPECT_EQ(textoParaMostrar(conjunto->valor(c.campo)), QString::fromUtf8(c.queda));
            conjunto->editar();
            conjunto->setValor(c.campo, QString::fromUtf8(c.valor));
            // The same value that was refused is now accepted, because the edit started from the
            // refreshed 7 and not from the stale quantity.
            EXPECT_TRUE(conjunto->grabar());
            EXPECT_EQ(textoParaMostrar(conjunto->valor(c.campo)), QString::fromUtf8(c.valor));
        }
    }
    // The other columns of an edited row were not written back: the price is still the stored one.
    EXPECT_EQ(Dinero::desdeVariant(cx().valor(QStringLiteral("SELECT Precio FROM Articulos WHERE IdArticulo = 1"))),
              *Dinero::desdeTexto("1234.5678"));
}

// GoogleTest instantiates a whole suite and not just the tests written above this point, so the
// test below runs with the same parameters.
VELMAR_EN_AMBOS_MOTORES(ConjuntoDatos_);

// The data set's and the paged list's locate fold every letter as the searches do, letters SQLite's
// own folding leaves cased ("ø", "æ"), accents, a character from U+E000 up and letters beyond U+FFFF
// too; the stock inquiry's is proven in its own window, a grid cell's list in the lines grid.
TEST_P(ConjuntoDatos_, LocalizarPliegaCadaLetraEnElConjuntoYEnLaLista) {
    // The position of a code in this list is also the row of its article, because keys are given
    // out from 1 in the same order and both lists are sorted by key.
    QStringList codigos;
    for (const pruebas::FilaQueLocaliza &f : pruebas::filasQueLocalizan) {
        articulo(int(codigos.size()) + 1, QString::fromUtf8(f.nombre));
        codigos << QString::fromLatin1(f.codigo);
    }
    articulo(int(codigos.size()) + 1, QStringLiteral("Arroz"));
    conjunto->abrir();
    // Has two columns, so the name is column 1 here and column 2 in the data set, where the
    // company comes first.
    ListaPaginada lista(cx(), {{QStringLiteral("IdArticulo"), {}}, {QStringLiteral("Nombre"), {}}});
    lista.consultar(QStringLiteral("SELECT IdArticulo, Nombre FROM Articulos"), {}, QStringLiteral("IdArticulo"));
    for (const pruebas::LetraQueLocaliza &c : pruebas::letrasQueLocalizan) {
        const QString texto = QString::fromUtf8(c.texto);
        const int fila = int(codigos.indexOf(QLatin1String(c.porNombre)));
        EXPECT_TRUE(conjunto->localizar(2, texto)) << c.texto;
        EXPECT_EQ(conjunto->actual(), fila) << c.texto;
        EXPECT_EQ(lista.localizar(1, texto), fila) << c.texto;
    }
    EXPECT_TRUE(conjunto->localizar(2, QStringLiteral("arr")));
    EXPECT_EQ(conjunto->actual(), codigos.size());
    EXPECT_EQ(lista.localizar(1, QStringLiteral("arr")), codigos.size());
    // A miss is reported as -1 by the paged list, where the data set returns false.
    EXPECT_EQ(lista.localizar(1, QStringLiteral("øz")), -1);
}
