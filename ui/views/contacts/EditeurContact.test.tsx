import { render, screen } from "@testing-library/react";
import { describe, expect, it } from "vitest";
import { ContexteApp, CONTEXTE_VIDE } from "../../kit/contexte";
import { EditeurContact } from "./EditeurContact";
import type { Contact } from "../../donnees/lignes";

const BOUTIQUE: Contact = { id: "c1", nom: "Léa Roux", societe: "", type: "client", source: "shopify", created_at: "2026-01-02T10:00:00Z" };
const NOTICE =
  "Nom, e-mail, téléphone et adresse viennent de la boutique et se mettent à jour tout seuls. Les notes ne sont jamais touchées.";

function ouvrir(slug: string, contact: Contact | null) {
  render(
    <ContexteApp.Provider value={{ ...CONTEXTE_VIDE, entreprise: { id: "e1", nom: "Firme", slug } }}>
      <EditeurContact contact={contact} onFermer={() => {}} />
    </ContexteApp.Provider>,
  );
}

describe("formulaire d'un contact", () => {
  it.each([
    { slug: "pelvarin", contact: BOUTIQUE, titre: "Léa Roux", aide: "Ex. : nom et race du chien, habitudes, allergies…", notice: true },
    {
      slug: "atelier-lune",
      contact: null,
      titre: "Nouveau contact",
      aide: "Les notes datées se mettent dans l'activité de la fiche.",
      notice: false,
    },
    {
      slug: "atelier-lune",
      contact: { ...BOUTIQUE, source: null, nom: "", societe: "" },
      titre: "Contact",
      aide: "Les notes datées se mettent dans l'activité de la fiche.",
      notice: false,
    },
  ])("$slug, « $titre » : aide de « À savoir » et notice de la boutique", ({ slug, contact, titre, aide, notice }) => {
    ouvrir(slug, contact);
    expect(screen.getByRole("heading", { name: titre })).toBeTruthy();
    expect(screen.getByText(aide)).toBeTruthy();
    expect(Boolean(screen.queryByText(NOTICE))).toBe(notice);
    expect(screen.getByRole("tab", { name: "Client" }).getAttribute("aria-selected")).toBe("true");
    expect(document.activeElement).toBe(screen.getByLabelText("Nom et prénom"));
  });
});
