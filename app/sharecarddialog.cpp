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
#include <QFileDialog>
#include <QLabel>
#include <QPushButton>
#include <QSaveFile>
#include <QScrollArea>
#include <QVBoxLayout>

ShareCardDialog::ShareCardDialog(QWidget *parent, card::Text text)
    : QDialog(parent), m_text(std::move(text)) {
    setObjectName(QStringLiteral("shareCardDialog"));
    setWindowTitle(QStringLiteral("分享图片"));
    auto *layout = new QVBoxLayout(this);
    auto *scroller = new QScrollArea(this);
    m_preview = makeNamed<QLabel>(nullptr, "cardPreview");
    m_preview->setAccessibleName(QStringLiteral("诗词图片"));
    scroller->setWidget(m_preview);
    scroller->setWidgetResizable(true);
    layout->addWidget(scroller, 1);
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

void ShareCardDialog::renderCard() {
    m_image = card::render(m_text, m_horizontal->isChecked());
    // Shown at half size: a card is made for a phone's screen.
    m_preview->setPixmap(
        QPixmap::fromImage(m_image.scaledToWidth(m_image.width() / 2, Qt::SmoothTransformation)));
}

void ShareCardDialog::save() {
    const QString path =
        QFileDialog::getSaveFileName(this, QStringLiteral("保存图片"),
                                     QDir::home().filePath(m_text.title + QStringLiteral(".png")),
                                     QStringLiteral("PNG (*.png)"));
    if (path.isEmpty())
        return;
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly) || !m_image.save(&file, "PNG") || !file.commit())
        throw AppError(QStringLiteral("无法写入 %1：%2")
                           .arg(QDir::toNativeSeparators(path), file.errorString()));
}
