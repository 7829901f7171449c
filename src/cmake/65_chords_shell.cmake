# The chord library screen in the app's screen table.
target_link_libraries(app_shell PUBLIC app_chords)
