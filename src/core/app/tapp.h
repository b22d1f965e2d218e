#pragma once
// The look-and-feel module: the skins and the colours derived from the current one, the shared
// icons, the frame colours of edit boxes and the report-style popup. One instance, APP, created
// before every other module and window.
#include <QColor>
#include <QHash>
#include <QIcon>
#include <QList>
#include <QObject>
#include <QPalette>
#include <QPointer>
#include <QString>

#include <memory>

class QAction;
class QMenu;

// Colours as the settings and skin files keep them: 0x00BBGGRR.
QColor CorBGR(quint32 bgr);
quint32 BGR(const QColor &cor);
// Adds `delta` to each of the three channels, each kept within 0..255.
QColor SomarCanais(const QColor &cor, int delta);

// A colour that leaves the element's default.
inline constexpr quint32 CorNenhuma = 0x1FFFFFFF;

// Fill, border and text of one element of the window frame in one state.
struct TEstiloElemento {
    QList<quint32> corpo; // one colour is a plain fill, more a gradient
    QList<quint32> borda;
    quint32 texto = CorNenhuma;
};

class TSkin {
public:
    enum Elemento { Dock, Toolbar, Menu, Botao, Separador, Abas, Status };
    enum Estado { Normal, Desactivado, Quente, Premido, Marcado, MarcadoQuente };

    explicit TSkin(const QString &nome) : Nome(nome) {}
    virtual ~TSkin() = default;

    QString Nome;
    quint32 Face = 0xF0F0F0;

    // Fills the options; called once, when the skin is registered.
    virtual void FillOptions() = 0;
    TEstiloElemento Opcao(Elemento e, Estado s) const;

protected:
    void Definir(Elemento e, Estado s, const TEstiloElemento &estilo) { opcoes_.insert(e * 8 + s, estilo); }

private:
    QHash<int, TEstiloElemento> opcoes_;
};

// A skin made from four colours: the frame's border, the two body colours and the hot colour.
class TSkinCores : public TSkin {
public:
    TSkinCores(const QString &nome, quint32 borda, quint32 corpo1, quint32 corpo2, quint32 realce);
    void FillOptions() override;

    quint32 Borda, Corpo1, Corpo2, Realce;
};

// The program's own skin, registered as "Vista Blue".
class TSkinVista : public TSkin {
public:
    TSkinVista() : TSkin(QStringLiteral("Vista Blue")) {}
    void FillOptions() override;
};

// The colours a skin gives the windows (TID's look-and-feel fields).
struct TCoresSkin {
    enum TEsquema { Preto, Prata, Azul };
    QColor ColorSkin, ColorPanel, ColorSidePanel, ColorPage, ColorGridFixed;
    TEsquema Esquema = Prata;
};

// The adjustments by skin name on the dock's border and body colours; `anterior` gives the page
// colour and the scheme that unlisted skins keep.
TCoresSkin CoresDoSkin(const QString &nome, const QColor &borda, const QColor &corpo1, const QColor &corpo2,
                       const TCoresSkin &anterior);

class TAPP : public QObject {
    Q_OBJECT
public:
    static constexpr int TemaPadrao = 13;
    static constexpr int SemTema = 99;

    // The theme menu: the item's tag is the theme index.
    struct TTema {
        int tag;
        QString caption;
        QString skin;
        bool mostrado;
    };
    static const QList<TTema> &Temas();

    explicit TAPP(QObject *parent = nullptr);
    ~TAPP() override;

    // The registered skins in their order; index 13 is the program's skin file.
    QStringList Skins() const;
    const TSkin *SkinActual() const { return actual_; }
    // Where the skin file is read from at creation.
    static QString FicheiroSkin();

    void SetSkin(int index);
    TCoresSkin::TEsquema esquemaCores = TCoresSkin::Prata;

    // The style sheet and palette of the current skin, applied to the whole application.
    QString FolhaEstilo() const;
    QPalette Paleta() const;

    // An icon of the shared image lists, at 16 and 24 pixels ("document-new", ...).
    static QIcon Icone(const QString &nome);

    // Edit boxes' frame colours.
    struct TMolduras {
        QColor desactivado = CorBGR(0xF5F6F7);
        QColor soLeitura = CorBGR(0xF0FBFF);
        QColor focado = CorBGR(0xECFFF5);
        QColor moldura = CorBGR(0xB99D7F);
        QColor molduraQuente = CorBGR(0xD76B00);
    } moldurasEdicao;

    // --- report styles
    QMenu *menuEstilos;
    QAction *ActionEscolherEstilo;
    QAction *ItemEstilo(int tag) const { return itens_.value(tag); }
    // Copies of items 1 to 4 and 21 in another menu ("Configurar mapas"), on the same handler.
    void AdicionarItensEstilo(QMenu *menu);
    void ShowReportStyle();
    void PopupReportStylesOnClick(int tag);
    void prepararMenuEstilos();

private:
    QAction *itemEstilo(QMenu *menu, int tag, const QString &texto, bool marcavel);
    void registar(std::unique_ptr<TSkin> skin);
    void lerFicheiroSkin();
    void aplicar();

    std::vector<std::unique_ptr<TSkin>> skins_;
    std::unique_ptr<TSkin> default_;
    const TSkin *actual_ = nullptr;
    QHash<int, QAction *> itens_;          // the popup's items by tag
    QList<QPointer<QAction>> copias_;      // their copies in other menus
    bool popupAberto_ = false;
};

extern TAPP *APP;
