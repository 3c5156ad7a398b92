/*
 * A test program whose one slot is empty, run under VOSK_TEST_MAIN.
 */
#include "TestSupport.h"
class TestVocabWindow : public QObject {
    Q_OBJECT
private slots:
    void placeholder() {}
};
VOSK_TEST_MAIN(TestVocabWindow)
#include "test_vocab_window.moc"
