// The expense page: figures, the own notes, the notes to validate and the reimbursements.
import { useState } from "react";
import {
  Badge,
  Bouton,
  Carte,
  Cellule,
  confirmer,
  LigneStats,
  moisParis,
  nomMoisParis,
  Page,
  Squelette,
  Tableau,
  dateCourte,
  formaterEuros,
  texteCompte,
  useContexte,
  toast,
  pluriel,
  type ActionTableau,
  type Colonne,
  type FiltreTableau,
} from "../../kit";
import { ExportFrais } from "./ExportFrais";
import { FormulaireNote } from "./FormulaireNote";
import { ReglagesFrais } from "./ReglagesFrais";
import { MOYENS_REMBOURSEMENT, ORDRE_STATUTS, descriptionNote, libelleNote, statutFrais } from "./modele";
import { agir, NoterRemboursement, TiroirNote } from "./TiroirNote";
import { DuParPersonne } from "./DuParPersonne";
import { totalNotes } from "./remboursements";
import { validerNotes } from "./ecritures";
import { aValider, useFrais, type DonneesFrais } from "./useFrais";
import styles from "./frais.module.css";
import type { NoteFrais } from "../../donnees/lignes";

const ONGLETS = ["mes", "valider", "remboursements"] as const;
type Onglet = (typeof ONGLETS)[number];
const notes = (n: number, mot: string) => `${texteCompte(n, "note")} ${pluriel(n, mot)}`;

function colonnes(f: DonneesFrais, onglet: Onglet): Colonne<NoteFrais>[] {
  const personne: Colonne<NoteFrais> = {
    titre: "Personne",
    rendu: (n) => f.nomPersonne(n.user_id),
    tri: (n) => f.nomPersonne(n.user_id),
    export: (n) => f.nomPersonne(n.user_id),
  };
  const date: Colonne<NoteFrais> = {
    titre: "Date",
    largeur: 110,
    rendu: (n) => dateCourte(n.date),
    tri: (n) => n.date,
    export: (n) => n.date,
  };
  const quoi: Colonne<NoteFrais> = {
    titre: "Quoi",
    rendu: (n) => <Cellule titre={libelleNote(n)} sous={descriptionNote(n)} />,
    tri: (n) => libelleNote(n),
    export: (n) => libelleNote(n),
  };
  const ticket: Colonne<NoteFrais> = {
    titre: "Ticket",
    largeur: 90,
    rendu: (n) => (n.type === "km" ? "—" : n.justificatif ? "Joint" : <span className="ton-rouge">Manquant</span>),
    export: (n) => (n.type === "km" ? "Trajet" : n.justificatif ? "Joint" : "Manquant"),
  };
  const montant: Colonne<NoteFrais> = {
    titre: "Montant",
    largeur: 110,
    nombre: true,
    rendu: (n) => formaterEuros(n.montant_ttc),
    tri: (n) => Number(n.montant_ttc),
    export: (n) => Number(n.montant_ttc),
  };
  const statut: Colonne<NoteFrais> = {
    titre: "Statut",
    largeur: 170,
    rendu: (n) => {
      const s = statutFrais(n, onglet === "mes" || !f.valideur);
      return <Badge ton={s.ton}>{s.label}</Badge>;
    },
    tri: (n) => ORDRE_STATUTS.indexOf(n.statut),
    export: (n) => statutFrais(n, onglet === "mes").label,
  };
  if (onglet === "mes") {
    const client: Colonne<NoteFrais> = {
      titre: "Client / affaire",
      rendu: (n) => [f.nomContact(n.contact_id), n.affaire].filter(Boolean).join(" · ") || "—",
    };
    return [date, quoi, client, ticket, montant, statut];
  }
  if (onglet === "valider") return [personne, date, quoi, ticket, montant];
  const rembourse: Colonne<NoteFrais> = {
    titre: "Remboursée",
    rendu: (n) => (n.rembourse_le ? `${dateCourte(n.rembourse_le)} · ${MOYENS_REMBOURSEMENT[n.rembourse_moyen ?? ""] ?? ""}` : "—"),
  };
  return [...(f.valideur ? [personne] : []), date, quoi, montant, rembourse, statut];
}

function filtres(f: DonneesFrais, onglet: Onglet): FiltreTableau<NoteFrais>[] {
  if (onglet === "mes") {
    return [
      { id: "brouillons", nom: "Brouillons", test: (n) => n.statut === "brouillon" },
      { id: "envoyees", nom: "Envoyées", test: (n) => n.statut === "envoyee" },
      { id: "arembourser", nom: "À rembourser", test: (n) => n.statut === "validee" },
      { id: "refusees", nom: "Refusées", test: (n) => n.statut === "refusee" },
      { id: "remboursees", nom: "Remboursées", test: (n) => n.statut === "remboursee" },
      { id: "trajets", nom: "Trajets", test: (n) => n.type === "km", plus: true },
    ];
  }
  if (onglet === "valider") {
    const auteurs = [...new Set(f.notes.filter((n) => n.statut === "envoyee").map((n) => n.user_id))];
    return [
      { id: "sansticket", nom: "Sans ticket", test: (n) => n.type === "depense" && !n.justificatif },
      { id: "trajets", nom: "Trajets", test: (n) => n.type === "km" },
      ...auteurs.map((u) => ({ id: `p-${u}`, nom: f.nomPersonne(u), test: (n: NoteFrais) => n.user_id === u, plus: true })),
    ];
  }
  const ceMois = moisParis();
  return [
    { id: "arembourser", nom: "À rembourser", test: (n) => n.statut === "validee" },
    { id: "remboursees", nom: "Remboursées", test: (n) => n.statut === "remboursee" },
    { id: "cemois", nom: "Remboursées ce mois", test: (n) => n.statut === "remboursee" && (n.rembourse_le ?? "").startsWith(ceMois) },
  ];
}

async function validerChoisies(notes: NoteFrais[]): Promise<void> {
  if (!notes.length) return;
  const s = notes.length > 1 ? "s" : "";
  if (
    !(await confirmer(
      `Valider ${notes.length} note${s} pour ${formaterEuros(totalNotes(notes))} ? Elles entrent dans la compta ` +
        `(Dépenses) et passent « à rembourser ».`,
    ))
  )
    return;
  await agir(
    () => validerNotes(notes.map((n) => n.id)),
    (n) => `${n} note${n > 1 ? "s" : ""} validée${n > 1 ? "s" : ""}`,
  );
}

function actionsGroupees(
  f: DonneesFrais,
  onglet: Onglet,
  rembourser: (notes: NoteFrais[]) => void,
): ActionTableau<NoteFrais>[] | undefined {
  if (onglet === "valider") {
    return [{ nom: "Valider", action: (choisies: NoteFrais[]) => validerChoisies(choisies.filter((n) => aValider(f, n))) }];
  }
  if (onglet !== "remboursements" || !f.valideur) return undefined;
  return [
    {
      nom: "Noter remboursées",
      action: (choisies: NoteFrais[]) => {
        const validees = choisies.filter((n) => n.statut === "validee");
        if (validees.length) rembourser(validees);
        else toast("Choisis des notes « à rembourser »");
      },
    },
  ];
}

export function PageFrais({ ouvrir }: { ouvrir?: string }) {
  const f = useFrais();
  const { aller, admin } = useContexte();
  const [reglages, setReglages] = useState(false);
  const onglet: Onglet = (ONGLETS as readonly string[]).includes(ouvrir ?? "") ? (ouvrir as Onglet) : "mes";
  const [formulaire, setFormulaire] = useState<{ note: NoteFrais | null; type: "depense" | "km" } | null>(null);
  const [ouverte, setOuverte] = useState<string | null>(null);
  const [exportOuvert, setExportOuvert] = useState(false);
  const [aRembourser, setARembourser] = useState<NoteFrais[] | null>(null);
  const note = ouverte ? f.notes.find((n) => n.id === ouverte) : undefined;
  const miennes = f.notes.filter((n) => n.user_id === f.moi);
  const vues = f.valideur ? f.notes : miennes;
  const validees = vues.filter((n) => n.statut === "validee");
  const envoyees = vues.filter((n) => n.statut === "envoyee");
  const ceMois = moisParis();
  const rembourseesCeMois = vues.filter((n) => n.statut === "remboursee" && (n.rembourse_le ?? "").startsWith(ceMois));
  const refusees = miennes.filter((n) => n.statut === "refusee");
  const brouillons = miennes.filter((n) => n.statut === "brouillon");
  const nouvelle = () => setFormulaire({ note: null, type: "depense" });
  const lignes =
    onglet === "mes"
      ? miennes
      : onglet === "valider"
        ? f.notes.filter((n) => aValider(f, n))
        : vues.filter((n) => n.statut === "validee" || n.statut === "remboursee");

  return (
    <Page
      titre="Notes de frais"
      actions={
        <>
          {admin && (
            <Bouton variante="discret" onClick={() => setReglages(true)}>
              Réglages
            </Bouton>
          )}
          {onglet === "remboursements" && f.valideur && <Bouton onClick={() => setExportOuvert(true)}>Export du mois</Bouton>}
          <Bouton onClick={() => setFormulaire({ note: null, type: "km" })}>Trajet en voiture</Bouton>
          <Bouton variante="principal" icone="plus" onClick={nouvelle}>
            Nouvelle note
          </Bouton>
        </>
      }
    >
      {!f.charge ? (
        <Squelette type="tableau" />
      ) : (
        <div className={styles.pile}>
          <LigneStats
            items={[
              {
                label: f.valideur ? "À rembourser" : "On me doit",
                valeur: formaterEuros(totalNotes(validees)),
                detail: validees.length ? notes(validees.length, "validée") : "rien en attente",
                onClick: () => aller("frais", "remboursements"),
              },
              {
                label: "En attente de validation",
                valeur: formaterEuros(totalNotes(envoyees)),
                detail: envoyees.length ? texteCompte(envoyees.length, "note") : "aucune",
                onClick: f.valideur ? () => aller("frais", "valider") : undefined,
              },
              {
                label: "Remboursé ce mois",
                valeur: formaterEuros(totalNotes(rembourseesCeMois)),
                ton: rembourseesCeMois.length ? "vert" : undefined,
                detail: nomMoisParis(),
              },
              refusees.length
                ? { label: "Refusées", valeur: String(refusees.length), detail: "à corriger et renvoyer", ton: "rouge" }
                : { label: "Mes brouillons", valeur: String(brouillons.length), detail: "pas encore envoyés" },
            ]}
          />
          {onglet === "remboursements" && f.valideur && <DuParPersonne f={f} onRembourser={setARembourser} />}
          {onglet === "valider" && !f.valideur ? (
            <Carte>
              <p>
                <strong>C'est l'admin qui valide</strong>
              </p>
              <p className="doux">
                Tes notes envoyées arrivent ici chez l'admin (ou la personne qu'il a choisie). Tu vois leur statut dans « Mes notes ».
              </p>
            </Carte>
          ) : (
            <Tableau
              lignes={lignes}
              colonnes={colonnes(f, onglet)}
              cle={(n) => n.id}
              filtres={filtres(f, onglet)}
              onLigne={(n) => setOuverte(n.id)}
              recherche={(n) => [libelleNote(n), descriptionNote(n), n.affaire, f.nomContact(n.contact_id)].join(" ")}
              triInitial={{ col: onglet === "valider" ? 1 : onglet === "mes" ? 0 : f.valideur ? 1 : 0, desc: onglet !== "valider" }}
              exporter={onglet === "mes" ? "mes-notes-de-frais" : onglet === "remboursements" ? "notes-de-frais" : undefined}
              selection={onglet === "valider"}
              unite={["note", "notes"]}
              actions={actionsGroupees(f, onglet, setARembourser)}
              vide={
                onglet === "mes" ? (
                  <div>
                    <strong>Aucune note de frais</strong>
                    <p className="doux">
                      Tu as avancé de l'argent pour l'entreprise ? Photo du ticket, montant, motif : c'est tout. Pour la voiture, indique le
                      trajet et les km.
                    </p>
                    <Bouton variante="principal" icone="plus" onClick={nouvelle}>
                      Nouvelle note
                    </Bouton>
                  </div>
                ) : onglet === "valider" ? (
                  <div>
                    <strong>Rien à valider</strong>
                    <p className="doux">Les notes envoyées par l'équipe arrivent ici.</p>
                  </div>
                ) : (
                  <div>
                    <strong>Rien à rembourser</strong>
                    <p className="doux">Les notes validées s'affichent ici jusqu'à leur remboursement.</p>
                  </div>
                )
              }
            />
          )}
        </div>
      )}
      {note && (
        <TiroirNote
          f={f}
          note={note}
          onModifier={() => {
            setOuverte(null);
            setFormulaire({ note, type: note.type });
          }}
          onFermer={() => setOuverte(null)}
        />
      )}
      {formulaire && <FormulaireNote f={f} note={formulaire.note} typeInitial={formulaire.type} onFermer={() => setFormulaire(null)} />}
      {aRembourser && <NoterRemboursement f={f} notes={aRembourser} onFermer={() => setARembourser(null)} />}
      {exportOuvert && <ExportFrais f={f} onFermer={() => setExportOuvert(false)} />}
      {reglages && <ReglagesFrais f={f} onFermer={() => setReglages(false)} />}
    </Page>
  );
}
