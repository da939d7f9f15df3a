# What the project's owner still has to choose, kept in this one file: the AppStream entry,
# the Debian copyright file, the changelog and the package's control fields take these
# values from here and from nowhere else. The first four are cache variables, so
# -DLED_HOMEPAGE=https://... and the like set them for one build tree.
set(LED_HOMEPAGE "https://example.org/led-matrix" CACHE STRING
    "Where the project is published (homepage; the screenshot is docs/screenshot.png below it)")
set(LED_MAINTAINER_NAME "LED-Matrix developers" CACHE STRING
    "Who maintains the program (AppStream developer, Debian Maintainer, copyright holder)")
set(LED_MAINTAINER_EMAIL "led-matrix@example.org" CACHE STRING
    "The maintainer's mail address (Debian Maintainer and Upstream-Contact)")
set(LED_LICENSE "LicenseRef-proprietary" CACHE STRING
    "The program's licence as an SPDX expression (AppStream project_license)")

# The same licence in the Debian copyright file: its DEP-5 short name and its text, one
# paragraph per line group as it stands in the file (lintian wants lines under 80 columns).
set(LED_LICENSE_DEP5 "proprietary")
set(LED_LICENSE_TEXT [[
All rights reserved. No licence to copy, change or redistribute this program has
been granted yet; the copyright holders will name one here when they choose it.]])
