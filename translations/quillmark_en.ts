<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="en" sourcelanguage="zh_CN">
<context>
    <name>MainPages</name>
    <message>
        <location filename="../src/gui/uis/pages/ui_main_pages.cpp" line="+270"/>
        <source>Welcome To Lumivane
欢迎使用Lumivane</source>
        <translation>Welcome to Lumivane</translation>
    </message>
    <message>
        <location line="+1"/>
        <source>Custom Widgets Page</source>
        <translation>Custom Widgets Page</translation>
    </message>
    <message>
        <location line="+1"/>
        <source>Here are the custom widgets of the kit: progress rings, sliders, icon buttons, push buttons, a toggle, a line edit and a table. Each one takes its colours from the theme and can be placed on any page.</source>
        <translation>Here are the custom widgets of the kit: progress rings, sliders, icon buttons, push buttons, a toggle, a line edit and a table. Each one takes its colours from the theme and can be placed on any page.</translation>
    </message>
    <message>
        <location line="+5"/>
        <source>Empty Page</source>
        <translation>Empty Page</translation>
    </message>
</context>
</TS>
