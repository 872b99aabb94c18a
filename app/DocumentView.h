#pragma once
// What the document tells the views that show it.

class ClKelvaronDoc;

class ClDocumentView {
public:
    virtual ~ClDocumentView() = default;

    // The document changed; `sender` is the view that caused it (null when none),
    // `hint` and `hintObject` say what changed (0 and null: everything).
    virtual void OnUpdate(ClDocumentView* sender, long hint, void* hintObject) = 0;
};
