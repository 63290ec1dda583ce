#include "app/sharecarddialog.h"

#include "app/errorguard.h"
#include "app/messages.h"
#include "app/widgetmaker.h"
#include "base/apperror.h"
#include "view/sharecard.h"

#include <QApplication>
#include <QCheckBox>
#include <QClipboard>
#include <QDialogButtonBox>
#include <QDir>
#include <QEvent>
#include <QFileDialog>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

ShareCardDialog::ShareCardDialog(QWidget *parent, card::Text text)
    : QDialog(parent), m_text(std::move(text)) {
    setObjectName(QStringLiteral("shareCardDialog"));
    setWindowTitle(QStringLiteral("分享图片"));
    auto *layout = new QVBoxLayout(this);
    // The whole card, scaled to the room the dialog gives it: the title and the poem's end
    // in sight at once, whatever the card's length.
    m_preview = makeNamed<QLabel>(this, "cardPreview");
    m_preview->setAccessibleName(QStringLiteral("诗词图片"));
    m_preview->setAlignment(Qt::AlignCenter);
    m_preview->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Ignored);
    m_preview->setMinimumSize(160, 160);
    m_preview->installEventFilter(this);
    layout->addWidget(m_preview, 1);
    m_horizontal = makeNamed<QCheckBox>(this, "horizontalBox");
    m_horizontal->setText(QStringLiteral("横排"));
    layout->addWidget(m_horizontal);
    auto *buttons = new QDialogButtonBox(this);
    QPushButton *save = buttons->addButton(QStringLiteral("保存…"), QDialogButtonBox::ActionRole);
    save->setObjectName(QStringLiteral("saveCardButton"));
    QPushButton *copy = buttons->addButton(QStringLiteral("复制"), QDialogButtonBox::ActionRole);
    copy->setObjectName(QStringLiteral("copyCardButton"));
    QPushButton *close = buttons->addButton(QStringLiteral("关闭"), QDialogButtonBox::RejectRole);
    close->setObjectName(QStringLiteral("closeCardButton"));
    layout->addWidget(buttons);
    connect(m_horizontal, &QCheckBox::toggled, this, &ShareCardDialog::renderCard);
    connect(save, &QPushButton::clicked, this, [this] { guarded(this, [this] { this->save(); }); });
    connect(copy, &QPushButton::clicked, this,
            [this] { QApplication::clipboard()->setImage(m_image); });
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    resize(720, 760);
    renderCard();
}

bool ShareCardDialog::eventFilter(QObject *watched, QEvent *event) {
    if (watched == m_preview && event->type() == QEvent::Resize)
        showPreview();
    return QDialog::eventFilter(watched, event);
}

void ShareCardDialog::renderCard() {
    m_image = card::render(m_text, m_horizontal->isChecked());
    showPreview();
}

void ShareCardDialog::showPreview() {
    const qreal ratio = m_preview->devicePixelRatioF();
    const QSize room = m_preview->contentsRect().size() * ratio;
    if (m_image.isNull() || room.isEmpty())
        return;
    // Made smaller to fit, never larger than the card itself.
    QPixmap shown = QPixmap::fromImage(
        m_image.size().boundedTo(room) == m_image.size()
            ? m_image
            : m_image.scaled(room, Qt::KeepAspectRatio, Qt::SmoothTransformation));
    shown.setDevicePixelRatio(ratio);
    m_preview->setPixmap(shown);
}

void ShareCardDialog::save() {
    const QString path =
        QFileDialog::getSaveFileName(this, QStringLiteral("保存图片"),
                                     QDir::home().filePath(m_text.title + QStringLiteral(".png")),
                                     QStringLiteral("PNG (*.png);;JPEG (*.jpg *.jpeg)"));
    if (path.isEmpty())
        return;
    // Written in the format the name asks for; a name of another kind is refused, rather
    // than given a picture its name does not say.
    if (card::formatOf(path).isEmpty())
        throw AppError(QStringLiteral("无法写入 %1：图片只能保存为 PNG 或 JPEG 格式（.png、.jpg）")
                           .arg(QDir::toNativeSeparators(path)));
    const QString error = card::save(m_image, path);
    if (!error.isEmpty())
        throw AppError(
            QStringLiteral("无法写入 %1：%2").arg(QDir::toNativeSeparators(path), error));
}
