import QtQuick
import Quelda.App

// The timed view: the screenplay's text in step with a video.
Rectangle {
    color: Runtime.colors.primary.c10.background
}
