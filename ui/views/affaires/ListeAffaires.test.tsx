// The deals list's CSV: the customer, hidden in the list, is written in its own "Client" column.
import { render, screen, waitFor } from "@testing-library/react";
import userEvent from "@testing-library/user-event";
import { afterEach, expect, test } from "vitest";
import { CONTEXTE_VIDE, ContexteApp, Toasts } from "../../kit";
import { installerPontFactice, retirerPont } from "../../tests/pontFactice";
import { ETAPES_DEFAUT } from "./affaires";
import { ListeAffaires } from "./ListeAffaires";
import type { Affaire } from "../../donnees/lignes";

afterEach(retirerPont);

const affaire = (id: string, titre: string, contact_id: string | null): Affaire => ({
  id,
  entreprise_id: "e1",
  titre,
  contact_id,
  montant: 1250.5,
  probabilite: 10,
  etape: "nouveau",
  responsable: null,
  source: "",
  prochaine_action: "",
  prochaine_date: null,
  signature_prevue: null,
  ordre: 1,
  cree_par: null,
  devis_demande_le: null,
  devis_id: null,
  gagne_le: null,
  perdu_le: null,
  motif_perte: "",
  note: "",
  created_at: "2026-12-01T10:00:00Z",
});

test("l'export des affaires écrit le client, caché dans la liste", async () => {
  const pont = installerPontFactice((a) => (a.nom === "plugin:dialog|save" ? "/tmp/affaires.csv" : null));
  const clients = new Map([["c1", { id: "c1", nom: "Julie Bernard", societe: null, email: null, telephone: null }]]);
  render(
    <ContexteApp.Provider value={CONTEXTE_VIDE}>
      <ListeAffaires
        affaires={[affaire("a1", "Contrat fleurs", "c1"), affaire("a2", "Vitrine", null)]}
        etapes={ETAPES_DEFAUT}
        clients={clients}
        moi={null}
        onOuvrir={() => {}}
        onEtape={() => {}}
      />
      <Toasts />
    </ContexteApp.Provider>,
  );
  expect(screen.queryByRole("columnheader", { name: "Client" })).toBeNull();
  await userEvent.click(screen.getByRole("button", { name: "Exporter" }));
  await waitFor(() => expect(pont.appelsDe("ecrire_fichier")).toHaveLength(1));
  const { base64 } = pont.appelsDe("ecrire_fichier")[0].args as { base64: string };
  const lignes = new TextDecoder()
    .decode(Uint8Array.from(atob(base64), (c) => c.charCodeAt(0)))
    .split("\r\n")
    .map((l) => l.split(";").slice(0, 3));
  expect(lignes.map((l) => l.join(";"))).toEqual([
    '"Affaire";"Client";"Étape"',
    '"Contrat fleurs";"Julie Bernard";"Nouveau contact"',
    '"Vitrine";"";"Nouveau contact"',
  ]);
});
