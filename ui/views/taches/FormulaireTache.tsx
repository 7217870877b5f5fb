// The new-task form and the board form (new or renamed).
import { useState } from "react";
import type { TableauTaches } from "../../donnees/lignes";
import { agirAvecToast, Bouton, Champ, Modale, useAction, useContexte } from "../../kit";
import { texteErreur } from "../../donnees";
import { creerTableau, creerTache, renommerTableau, type Atelier } from "./ecritures";
import { COLONNES_DEFAUT, FREQUENCES_TACHE, PRIORITES } from "./regles";
import styles from "./taches.module.css";

const pasEnregistre = (e: unknown) => `Pas enregistré : ${texteErreur(e)}`;

export function FormulaireTache({
  atelier,
  tableau,
  label,
  echeance,
  moi,
  onFermer,
}: {
  atelier: Atelier;
  tableau?: TableauTaches;
  label: string;
  echeance?: string;
  moi?: string;
  onFermer: () => void;
}) {
  const { membres } = useContexte();
  const colonnes = tableau?.colonnes ?? COLONNES_DEFAUT;
  const [titre, setTitre] = useState("");
  const [qui, setQui] = useState(moi ?? "");
  const [date, setDate] = useState(echeance ?? "");
  const [priorite, setPriorite] = useState("normale");
  const [freq, setFreq] = useState("");
  const [colonne, setColonne] = useState(colonnes[0].id);
  const [note, setNote] = useState("");
  const { enCours: envoi, agir } = useAction(pasEnregistre);

  async function ajouter() {
    if (!titre.trim()) return;
    const ordre = (atelier.taches.length ? Math.max(...atelier.taches.map((t) => t.ordre)) : 0) + 1;
    const creee = await agir(() =>
      creerTache(atelier, {
        titre,
        note,
        assigne: qui || null,
        echeance: date || null,
        priorite,
        freq: freq as "" | "jour" | "semaine" | "mois",
        tableauId: tableau?.id ?? null,
        colonne,
        ordre,
      }),
    );
    if (creee) onFermer();
  }
  return (
    <Modale
      titre={`Nouvelle tâche · ${label === "Toutes les tâches" ? "Général" : label}`}
      onFermer={onFermer}
      pied={
        <>
          <Bouton onClick={onFermer}>Annuler</Bouton>
          <Bouton variante="principal" disabled={!titre.trim() || envoi} onClick={() => void ajouter()}>
            Ajouter
          </Bouton>
        </>
      }
    >
      <form
        className={styles.formulaire}
        onSubmit={(e) => {
          e.preventDefault();
          void ajouter();
        }}
      >
        <Champ label="Quoi" large>
          <input autoFocus value={titre} onChange={(e) => setTitre(e.target.value)} />
        </Champ>
        <Champ label="Qui">
          <select value={qui} onChange={(e) => setQui(e.target.value)}>
            <option value="">Personne</option>
            {membres.map((m) => (
              <option key={m.user_id} value={m.user_id}>
                {m.profils?.nom || "Ancien membre"}
              </option>
            ))}
          </select>
        </Champ>
        <Champ label="Pour le">
          <input type="date" value={date} onChange={(e) => setDate(e.target.value)} />
        </Champ>
        <Champ label="Priorité">
          <select value={priorite} onChange={(e) => setPriorite(e.target.value)}>
            {PRIORITES.map((p) => (
              <option key={p.id} value={p.id}>
                {p.nom}
              </option>
            ))}
          </select>
        </Champ>
        <Champ label="Se répète">
          <select value={freq} onChange={(e) => setFreq(e.target.value)}>
            <option value="">Jamais</option>
            {FREQUENCES_TACHE.map((f) => (
              <option key={f.id} value={f.id}>
                {f.nom}
              </option>
            ))}
          </select>
        </Champ>
        <Champ label="Statut">
          <select value={colonne} onChange={(e) => setColonne(e.target.value)}>
            {colonnes.map((c) => (
              <option key={c.id} value={c.id}>
                {c.nom}
              </option>
            ))}
          </select>
        </Champ>
        <Champ label="Détails" large>
          <textarea rows={3} value={note} onChange={(e) => setNote(e.target.value)} />
        </Champ>
      </form>
    </Modale>
  );
}

export function FormulaireTableau({
  atelier,
  tableau,
  onFermer,
  onCree,
}: {
  atelier: Atelier;
  tableau?: TableauTaches;
  onFermer: () => void;
  onCree: (t: TableauTaches) => void;
}) {
  const [nom, setNom] = useState(tableau?.nom ?? "");
  const [icone, setIcone] = useState(tableau?.icone ?? "");
  async function valider() {
    if (!nom.trim()) return;
    const fait = await agirAvecToast(
      async () => {
        if (tableau) await renommerTableau(tableau, nom, icone);
        else onCree(await creerTableau(atelier, nom, icone));
      },
      undefined,
      pasEnregistre,
    );
    if (fait) onFermer();
  }
  return (
    <Modale
      titre={tableau ? "Renommer ce tableau" : "Nouveau tableau"}
      onFermer={onFermer}
      pied={
        <>
          <Bouton onClick={onFermer}>Annuler</Bouton>
          <Bouton variante="principal" disabled={!nom.trim()} onClick={() => void valider()}>
            {tableau ? "Enregistrer" : "Créer"}
          </Bouton>
        </>
      }
    >
      <form
        className={styles.formulaire}
        onSubmit={(e) => {
          e.preventDefault();
          void valider();
        }}
      >
        <Champ label="Nom" large>
          <input autoFocus value={nom} onChange={(e) => setNom(e.target.value)} />
        </Champ>
        <Champ label="Icône">
          <input value={icone} maxLength={4} onChange={(e) => setIcone(e.target.value)} />
        </Champ>
        {!tableau && <p className="doux">Il démarre avec 3 colonnes : À faire, En cours, Fait. Tu pourras les changer.</p>}
      </form>
    </Modale>
  );
}
