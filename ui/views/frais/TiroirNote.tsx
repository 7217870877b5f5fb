// One note's drawer: its figures, receipt and details, with the author's and the validator's actions.
import { useState } from "react";
import {
  Badge,
  Bouton,
  Carte,
  Champ,
  LigneStats,
  Modale,
  Tiroir,
  agirAvecToast,
  confirmer,
  dateCourte,
  formaterEuros,
  jourIso,
  useContexte,
  type Reussite,
} from "../../kit";
import { commandesNatives } from "../../donnees/commandesNatives";
import { useUrlSignee } from "../../donnees";
import { messageEchec } from "../partages/temps/libelles";
import { annulerNote, envoyerNote, refuserNote, rembourserNotes, validerNotes } from "./ecritures";
import { MOYENS_REMBOURSEMENT, kmTrajet, libelleCategorie, libelleNote, libelleVoiture, statutFrais } from "./modele";
import { totalNotes } from "./remboursements";
import { aValider, type DonneesFrais } from "./useFrais";
import styles from "./frais.module.css";
import type { NoteFrais } from "../../donnees/lignes";

export const agir = <T,>(action: () => Promise<T>, reussite: Reussite<T>): Promise<boolean> =>
  agirAvecToast(action, reussite, messageEchec);

function Ticket({ chemin }: { chemin: string | null }) {
  const lien = useUrlSignee(chemin);
  const [echec, setEchec] = useState(false);
  if (!chemin) return <p className="doux">Pas de ticket joint.</p>;
  if (!lien) return <p className="doux">Chargement…</p>;
  const pdf = chemin.toLowerCase().endsWith(".pdf");
  if (pdf || echec) {
    return <Bouton onClick={() => void commandesNatives.systeme.ouvrirUrl(lien)}>{pdf ? "Ouvrir le PDF" : "Ouvrir le ticket"}</Bouton>;
  }
  return <img src={lien} alt="Ticket" className={styles.image} onError={() => setEchec(true)} />;
}

const RAISONS = ["Il manque le ticket.", "Le montant ne correspond pas au ticket.", "Ce n'est pas une dépense de l'entreprise."];

export function RefusNote({ f, note, onFermer }: { f: DonneesFrais; note: NoteFrais; onFermer: () => void }) {
  const [motif, setMotif] = useState("");
  const nom = f.nomPersonne(note.user_id);
  return (
    <Modale
      titre={`Refuser la note de ${nom}`}
      onFermer={onFermer}
      pied={
        <Bouton
          variante="danger"
          disabled={motif.trim().length < 3}
          onClick={() =>
            void agir(() => refuserNote(note.id, motif.trim()), `Note refusée : ${nom} verra le motif`).then((ok) => ok && onFermer())
          }
        >
          Refuser
        </Bouton>
      }
    >
      <div className={styles.formulaire}>
        <p>
          {libelleNote(note)} · {formaterEuros(note.montant_ttc)}
        </p>
        <Champ label="Pourquoi ?" aide="La personne le verra et pourra corriger puis renvoyer sa note.">
          <textarea rows={2} value={motif} maxLength={300} onChange={(e) => setMotif(e.target.value)} />
        </Champ>
        <div className={styles.choix}>
          {RAISONS.map((r) => (
            <Bouton key={r} taille="petit" onClick={() => setMotif(r)}>
              {r}
            </Bouton>
          ))}
        </div>
      </div>
    </Modale>
  );
}

export function NoterRemboursement({ f, notes, onFermer }: { f: DonneesFrais; notes: NoteFrais[]; onFermer: () => void }) {
  const [moyen, setMoyen] = useState("virement");
  const [le, setLe] = useState(jourIso());
  const total = totalNotes(notes);
  const noms = [...new Set(notes.map((n) => f.nomPersonne(n.user_id)))].join(", ");
  const s = notes.length > 1 ? "s" : "";
  return (
    <Modale
      titre="Noter le remboursement"
      onFermer={onFermer}
      pied={
        <Bouton
          variante="principal"
          disabled={!le || le > jourIso()}
          onClick={() =>
            void agir(
              () =>
                rembourserNotes(
                  notes.map((x) => x.id),
                  le,
                  moyen,
                ),
              (n) => `${n} note${n > 1 ? "s" : ""} remboursée${n > 1 ? "s" : ""}`,
            ).then((ok) => ok && onFermer())
          }
        >
          Remboursé {formaterEuros(total)}
        </Bouton>
      }
    >
      <div className={styles.formulaire}>
        <p>
          {notes.length} note{s} de {noms} pour {formaterEuros(total)}. Fais le virement de ton côté (ou paie en espèces), puis note-le ici.
        </p>
        <div className={styles.duo}>
          <Champ label="Comment">
            <select value={moyen} onChange={(e) => setMoyen(e.target.value)}>
              {Object.entries(MOYENS_REMBOURSEMENT).map(([id, nom]) => (
                <option key={id} value={id}>
                  {nom}
                </option>
              ))}
            </select>
          </Champ>
          <Champ label="Le">
            <input type="date" value={le} max={jourIso()} onChange={(e) => setLe(e.target.value)} />
          </Champ>
        </div>
      </div>
    </Modale>
  );
}

export function TiroirNote({
  f,
  note,
  onModifier,
  onFermer,
}: {
  f: DonneesFrais;
  note: NoteFrais;
  onModifier: () => void;
  onFermer: () => void;
}) {
  const { aller } = useContexte();
  const [refus, setRefus] = useState(false);
  const [remboursement, setRemboursement] = useState(false);
  const auteur = note.user_id === f.moi;
  const statut = statutFrais(note, auteur && !f.valideur);
  const valide = aValider(f, note);
  const details: [string, string][] = [
    ["Personne", f.nomPersonne(note.user_id)],
    ["Date", dateCourte(note.date)],
    ["Catégorie", libelleCategorie(note.categorie)],
    ["Commerçant", note.marchand],
    ["Motif", note.motif],
    ["Client", f.nomContact(note.contact_id)],
    ["Affaire", note.affaire],
    ["Trajet", note.type === "km" ? `${note.depart} → ${note.arrivee}` : ""],
    ["Distance", note.type === "km" ? `${note.km} km${note.aller_retour ? " × 2 (aller-retour)" : ""}` : ""],
    ["Voiture", note.type === "km" ? libelleVoiture(note) : ""],
    ["Calcul", note.bareme],
    ["Envoyée", note.envoyee_le ? dateCourte(note.envoyee_le) : ""],
    [
      note.statut === "refusee" ? "Refusée" : "Validée",
      note.traitee_le ? `${dateCourte(note.traitee_le)} · ${f.nomPersonne(note.traitee_par) || "admin"}` : "",
    ],
    ["Remboursée", note.rembourse_le ? `${dateCourte(note.rembourse_le)} · ${MOYENS_REMBOURSEMENT[note.rembourse_moyen ?? ""] ?? ""}` : ""],
  ];
  const actions = (
    <>
      {auteur && note.statut === "brouillon" && (
        <Bouton variante="principal" onClick={() => void agir(() => envoyerNote(note), "Note envoyée pour validation")}>
          Envoyer pour validation
        </Bouton>
      )}
      {auteur && ["brouillon", "envoyee", "refusee"].includes(note.statut) && (
        <Bouton onClick={onModifier}>{note.statut === "refusee" ? "Corriger" : "Modifier"}</Bouton>
      )}
      {valide && (
        <>
          <Bouton variante="principal" onClick={() => void agir(() => validerNotes([note.id]), "Note validée : elle est dans la compta")}>
            Valider
          </Bouton>
          {!auteur && (
            <Bouton variante="danger" onClick={() => setRefus(true)}>
              Refuser
            </Bouton>
          )}
        </>
      )}
      {f.valideur && note.statut === "validee" && (
        <>
          <Bouton variante="principal" onClick={() => setRemboursement(true)}>
            Noter remboursée
          </Bouton>
          <Bouton
            onClick={() =>
              void confirmer(
                "Annuler la validation ? La note repasse « à valider » et sa ligne est retirée des dépenses de la compta.",
              ).then((ok) => ok && agir(() => annulerNote(note.id), "Validation annulée"))
            }
          >
            Annuler la validation
          </Bouton>
        </>
      )}
      {f.valideur && note.statut === "remboursee" && (
        <Bouton
          onClick={() =>
            void confirmer("Annuler le remboursement noté ? La note repasse « à rembourser ».").then(
              (ok) => ok && agir(() => annulerNote(note.id), "Remboursement annulé"),
            )
          }
        >
          Annuler le remboursement
        </Bouton>
      )}
    </>
  );
  return (
    <Tiroir titre={libelleNote(note)} onFermer={onFermer} actions={actions}>
      <div className={styles.pile}>
        <LigneStats
          items={[
            note.type === "km"
              ? { label: "Indemnité", valeur: formaterEuros(note.montant_ttc), detail: `${kmTrajet(note)} km` }
              : {
                  label: "Montant TTC",
                  valeur: formaterEuros(note.montant_ttc),
                  detail: Number(note.tva) ? `dont ${formaterEuros(note.tva)} de TVA` : "sans TVA",
                },
            {
              label: "Statut",
              valeur: <Badge ton={statut.ton}>{statut.label}</Badge>,
              detail: note.rembourse_le
                ? `le ${dateCourte(note.rembourse_le)}`
                : note.envoyee_le && note.statut === "envoyee"
                  ? `envoyée le ${dateCourte(note.envoyee_le)}`
                  : undefined,
            },
          ]}
        />
        {valide && auteur && <p className="doux">Tu es le seul admin : tu peux valider ta propre note, et le journal le garde.</p>}
        {note.statut === "refusee" && (
          <p className={styles.refus}>
            Refusée par {f.nomPersonne(note.traitee_par) || "admin"} : {note.refus_motif}
          </p>
        )}
        {note.type === "depense" && (
          <Carte titre="Ticket">
            <Ticket chemin={note.justificatif} />
          </Carte>
        )}
        <dl className={styles.details}>
          {details.filter(([, v]) => v).flatMap(([k, v]) => [<dt key={`${k}-t`}>{k}</dt>, <dd key={`${k}-d`}>{v}</dd>])}
        </dl>
        {note.depense_id && (
          <Bouton variante="discret" onClick={() => aller("compta", "depenses")}>
            Dans la compta (Dépenses)
          </Bouton>
        )}
      </div>
      {refus && <RefusNote f={f} note={note} onFermer={() => setRefus(false)} />}
      {remboursement && <NoterRemboursement f={f} notes={[note]} onFermer={() => setRemboursement(false)} />}
    </Tiroir>
  );
}
