#include "ArticulosDePrueba.h"

#include <QSet>
#include <QTableView>
#include <gtest/gtest.h>

using namespace velmar;
using Estado = ConjuntoDatos::Estado;

namespace {
class ConjuntoDatos_ : public pruebas::ConArticulos {
protected:
    // Every event of the data set, in the order it fires.
    void registrarEventos() {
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
        c.cambioDeEstado = [this](Estado e) { eventos << QStringLiteral("estado %1").arg(int(e)); };
        c.errorAlGrabar = [this](const QString &m) { eventos << QStringLiteral("errorAlGrabar ") + m; };
        c.errorAlBorrar = [this](const QString &m) { eventos << QStringLiteral("errorAlBorrar ") + m; };
    }
    void llenar(int id, const QString &nombre) {
        conjunto->setValor("IdCompania", 1);
        conjunto->setValor("IdArticulo", QString::number(id));
        conjunto->setValor("Nombre", nombre);
        conjunto->setValor("Precio", QStringLiteral("1,234.50"));
    }
    QStringList tomarEventos() { return std::exchange(eventos, {}); }
    QStringList eventos;
};
} // namespace

TEST_P(ConjuntoDatos_, AgregarGrabarYCancelarDisparanLosEventosEnOrden) {
    conjunto->abrir();
    registrarEventos();
    const QStringList alAgregar{"antesDeInsertar", "estado 3", "alNuevoRegistro", "alDesplazar"};

    conjunto->agregar();
    EXPECT_EQ(tomarEventos(), alAgregar);
    llenar(7, QStringLiteral("Café"));
    EXPECT_TRUE(conjunto->grabar());
    EXPECT_EQ(tomarEventos(), (QStringList{"antesDeGrabar", "estado 1", "despuesDeGrabar"}));
    EXPECT_EQ(cx().valor(QStringLiteral("SELECT Nombre FROM Articulos WHERE IdArticulo = 7")).toString(), "Café");
    EXPECT_EQ(Dinero::desdeVariant(cx().valor(QStringLiteral("SELECT Precio FROM Articulos"))),
              *Dinero::desdeTexto("1234.5"));

    conjunto->agregar();
    conjunto->cancelar();
    EXPECT_EQ(tomarEventos(), (alAgregar + QStringList{"antesDeCancelar", "estado 1", "alDesplazar"}));
    EXPECT_EQ(conjunto->filasLeidas(), 1);
    EXPECT_EQ(conjunto->valor("Nombre").toString(), "Café");

    conjunto->editar();
    conjunto->setValor("Cantidad", QStringLiteral("3"));
    EXPECT_TRUE(conjunto->grabar());
    EXPECT_EQ(tomarEventos(),
              (QStringList{"antesDeEditar", "estado 2", "antesDeGrabar", "estado 1", "despuesDeGrabar"}));
    EXPECT_EQ(cx().valor(QStringLiteral("SELECT Cantidad FROM Articulos WHERE IdArticulo = 7")).toInt(), 3);
}

TEST_P(ConjuntoDatos_, UnaGrabacionRechazadaDejaLaFilaEnInsercionConLoEscrito) {
    articulo(1, QStringLiteral("Arroz"));
    conjunto->abrir();
    registrarEventos();
    struct Caso {
        int id;
        QString nombre, precio, mensaje;
    };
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
        tomarEventos();
        EXPECT_FALSE(conjunto->grabar());
        EXPECT_EQ(tomarEventos(), (QStringList{"antesDeGrabar", "errorAlGrabar " + c.mensaje}));
        EXPECT_EQ(conjunto->estado(), Estado::Insercion);
        EXPECT_EQ(conjunto->valor("Nombre").toString(), c.nombre);
        EXPECT_EQ(conjunto->valor("Precio").toString(), c.precio);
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
    EXPECT_THROW(conjunto->grabar(), ErrorDatos);
    EXPECT_EQ(cx().valor(QStringLiteral("SELECT COUNT(*) FROM Articulos")).toInt(), 1);
}

TEST_P(ConjuntoDatos_, BorrarUnaFilaReferidaLaDejaYLoDice) {
    articulo(1, QStringLiteral("Arroz"));
    articulo(2, QStringLiteral("Sal"));
    cx().ejecutar(QStringLiteral("INSERT INTO Ventas VALUES (1, 1)"));
    conjunto->abrir();
    registrarEventos();

    EXPECT_FALSE(conjunto->borrar());
    EXPECT_EQ(tomarEventos(), (QStringList{"antesDeBorrar", "errorAlBorrar Este registro no puede ser borrado, porque "
                                                            "tiene relación con otras tablas."}));
    EXPECT_EQ(conjunto->filasLeidas(), 2);

    conjunto->siguiente();
    EXPECT_TRUE(conjunto->borrar());
    EXPECT_EQ(nombres(), QStringList{"Arroz"});
    EXPECT_EQ(cx().valor(QStringLiteral("SELECT COUNT(*) FROM Articulos")).toInt(), 1);
}

TEST_P(ConjuntoDatos_, LaGrillaLeePaginasSegunSeMuestranYLocalizarLeeLasQueFaltan) {
    {
        db::Transaccion t(cx());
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
    EXPECT_EQ(vista.model()->rowCount(), ConjuntoDatos::FilasPorPagina);
    EXPECT_TRUE(conjunto->modelo().canFetchMore({}));
    EXPECT_EQ(vista.model()->index(0, 2).data().toString(), "Artículo 0001");

    // Folded prefix: "ñam" finds "Ñame" on the last page.
    EXPECT_TRUE(conjunto->localizar(2, QStringLiteral("ñam")));
    EXPECT_EQ(conjunto->actual(), 450);
    EXPECT_EQ(vista.model()->rowCount(), 451);
    EXPECT_FALSE(conjunto->modelo().canFetchMore({}));
    EXPECT_FALSE(conjunto->localizar(2, QStringLiteral("zz")));
    EXPECT_EQ(conjunto->actual(), 450);

    // Rows deleted and inserted before the later pages are read: none is missed or read twice.
    conjunto->abrir();
    conjunto->errorAlGrabar = [](const QString &m) { ADD_FAILURE() << m.toStdString(); };
    EXPECT_TRUE(conjunto->borrar());
    for (int id : {0, 1000}) {
        conjunto->agregar();
        conjunto->setValor("IdCompania", 1);
        conjunto->setValor("IdArticulo", id);
        conjunto->setValor("Nombre", QStringLiteral("Nuevo %1").arg(id));
        ASSERT_TRUE(conjunto->grabar());
    }
    const QStringList leidos = nombres();
    EXPECT_EQ(leidos.size(), 452);
    EXPECT_EQ(QSet<QString>(leidos.begin(), leidos.end()).size(), 452);
    EXPECT_TRUE(leidos.contains("Artículo 0201"));
    EXPECT_FALSE(leidos.contains("Artículo 0001"));

    // Sorted descending by name, the pages still come in order without repeats.
    vista.sortByColumn(2, Qt::DescendingOrder);
    const QStringList todos = nombres();
    ASSERT_EQ(todos.size(), 452);
    EXPECT_EQ(todos.front(), "Ñame");
    EXPECT_EQ(todos[1], "Nuevo 1000");
    EXPECT_EQ(todos.back(), "Artículo 0002");
}

VELMAR_EN_AMBOS_MOTORES(ConjuntoDatos_);
