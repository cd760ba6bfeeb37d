.pragma library

// The notices that a notification manager lists from now on, kept as {title, text}: a notice
// that closes by itself may be gone before a test looks for it.
function keep(notifications) {
    const log = { notices: [] }
    const look = () => {
        for (let i = 0; i < notifications.count; i++) {
            const notice = notifications.notificationAt(i)
            if (!log.notices.some(kept => kept.title === notice.title && kept.text === notice.text))
                log.notices.push({ title: notice.title, text: notice.text })
        }
    }
    notifications.countChanged.connect(look)
    log.stop = () => notifications.countChanged.disconnect(look)
    look()
    return log
}
