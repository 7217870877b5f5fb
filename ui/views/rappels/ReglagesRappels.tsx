// The settings of automatic reminders: on or off, the two moments, the mail and SMS texts with
// their placeholders and a live preview.
import { useRef, useState } from "react";
import { REFUS } from "../../donnees";
import { Badge, Bouton, Champ, confirmer, Modale, useAction, useContexte } from "../../kit";
import { enregistrerReglagesRappels } from "./ecritures";
import {
  heuresAvant,
  messageMail,
  MODELE_RAPPEL,
  resumeReglages,
  type ContactRappel,
  type ReglagesRappels as Reglages,
} from "../partages/rappels/modele";
import type { RdvRappel } from "../partages/rappels/envoi";
import styles from "./rappels.module.css";

const HEURES = Array.from({ length: 14 }, (_, i) => i + 8);
const PUCES: [string, string][] = [
  ["{prenom}", "Prénom"],
  ["{date}", "Date"],
  ["{heure}", "Heure"],
  ["{lieu}", "Lieu"],
  ["{entreprise}", "Entreprise"],
  ["{liens}", "Liens Je confirme / J'annule"],
];
const EXEMPLE: ContactRappel = {
  id: "exemple",
  nom: "Camille Martin",
  email: "camille.martin@exemple.fr",
  jeton_messages: "exemple",
} as ContactRappel;

export function ReglagesRappels({
  reglages,
  prochain,
  contactProchain,
  onFermer,
}: {
  reglages: Reglages;
  prochain: RdvRappel | undefined;
  contactProchain: ContactRappel | undefined;
  onFermer: () => void;
}) {
  const { entreprise, admin } = useContexte();
  const [f, setF] = useState<Reglages>(() => ({
    ...reglages,
    objet: reglages.objet || MODELE_RAPPEL.objet,
    texte: reglages.texte || MODELE_RAPPEL.texte,
    sms_texte: reglages.sms_texte || MODELE_RAPPEL.sms,
  }));
  const [heures, setHeures] = useState(String(reglages.avant_heures));
  const { enCours: occupe, agir } = useAction();
  const [demain] = useState(() => new Date(Date.now() + 86_400_000).toISOString());
  const texte = useRef<HTMLTextAreaElement>(null);
  const changer = (patch: Partial<Reglages>) => setF((x) => ({ ...x, ...patch }));
  const inserer = (mot: string) => {
    const zone = texte.current;
    const debut = zone?.selectionStart ?? f.texte.length;
    const fin = zone?.selectionEnd ?? f.texte.length;
    changer({ texte: f.texte.slice(0, debut) + mot + f.texte.slice(fin) });
    requestAnimationFrame(() => zone?.setSelectionRange(debut + mot.length, debut + mot.length));
  };
  const enregistrer = async () => {
    if (!entreprise) return;
    if (
      f.actif &&
      !reglages.actif &&
      !(await confirmer(
        `Activer les rappels ? ${resumeReglages(f)}, aux clients qui ont un rendez-vous et un e-mail (jamais à ceux ` +
          `qui ne veulent plus de messages). L'e-mail part de ta boîte mail quand Vestrio est ouvert sur un ordinateur.`,
      ))
    )
      return;
    if (await agir(() => enregistrerReglagesRappels(entreprise.id, reglages, f), "Réglages enregistrés")) onFermer();
  };
  const rdv = prochain ?? {
    id: "exemple",
    titre: "Exemple",
    debut: demain,
    lieu: "",
    rappel_jeton: "exemple",
    contact_id: null,
    statut: "prevu",
  };
  const client = prochain ? contactProchain : EXEMPLE;
  const apercu = messageMail(f, rdv, client, { nom: entreprise?.nom ?? "", adresse: entreprise?.adresse as string | null });

  return (
    <Modale
      titre="Réglages des rappels"
      large
      onFermer={onFermer}
      pied={
        <div className={styles.boutons}>
          <Bouton onClick={onFermer}>Annuler</Bouton>
          <Bouton variante="principal" disabled={occupe || !admin} onClick={() => void enregistrer()}>
            Enregistrer
          </Bouton>
        </div>
      }
    >
      <fieldset className={styles.champs} disabled={!admin}>
        {!admin && <p className={styles.doux}>{REFUS.reglages}</p>}
        <div className={styles.case}>
          <div className={styles.texteLigne}>
            <p className={styles.section}>Rappels automatiques par e-mail</p>
            {!f.actif && (
              <span className={styles.doux}>
                Désactivé : rien ne part tout seul. Tu peux toujours envoyer un rappel à la main depuis un rendez-vous.
              </span>
            )}
          </div>
          <Bouton
            variante={f.actif ? "principal" : "normal"}
            role="switch"
            aria-checked={f.actif}
            onClick={() => changer({ actif: !f.actif })}
          >
            {f.actif ? "Activé" : "Désactivé"}
          </Bouton>
        </div>
        <div className={styles.grille}>
          <label className={styles.case}>
            <input type="checkbox" checked={f.veille} onChange={(e) => changer({ veille: e.target.checked })} /> La veille du rendez-vous
          </label>
          <Champ label="À quelle heure" aide="Heure de Paris.">
            <select disabled={!f.veille} value={f.veille_heure} onChange={(e) => changer({ veille_heure: Number(e.target.value) })}>
              {HEURES.map((h) => (
                <option key={h} value={h}>
                  {h} h
                </option>
              ))}
            </select>
          </Champ>
          <label className={styles.case}>
            <input type="checkbox" checked={f.avant} onChange={(e) => changer({ avant: e.target.checked })} /> Peu avant le rendez-vous
          </label>
          <Champ label="Combien d'heures avant" aide="Jamais entre 22 h et 7 h : il part alors à 7 h.">
            <input
              disabled={!f.avant}
              inputMode="numeric"
              value={heures}
              onChange={(e) => {
                const h = heuresAvant(e.target.value);
                setHeures(String(h));
                changer({ avant_heures: h });
              }}
            />
          </Champ>
        </div>
        <p className={styles.doux}>
          Un seul rappel de chaque sorte par rendez-vous. Pas de rappel pour les rendez-vous « à confirmer », annulés, qui se répètent, ou
          déjà confirmés par le client.
        </p>
        <p className={styles.section}>Le message</p>
        <Champ label="Objet du mail">
          <input maxLength={200} value={f.objet} onChange={(e) => changer({ objet: e.target.value })} />
        </Champ>
        <Champ label="Texte">
          <textarea ref={texte} rows={11} maxLength={3000} value={f.texte} onChange={(e) => changer({ texte: e.target.value })} />
        </Champ>
        <div className={styles.puces}>
          <span className={styles.doux}>Insérer :</span>
          {PUCES.map(([mot, nom]) => (
            <Bouton key={mot} taille="petit" onClick={() => inserer(mot)}>
              {nom}
            </Bouton>
          ))}
          <Bouton taille="petit" variante="discret" onClick={() => changer({ objet: MODELE_RAPPEL.objet, texte: MODELE_RAPPEL.texte })}>
            Texte de départ
          </Bouton>
        </div>
        <div>
          <p className={styles.section}>Aperçu · {client?.nom ?? "Client"}</p>
          <pre className={styles.apercu}>
            <strong>{apercu.objet}</strong>
            {"\n\n"}
            {apercu.texte}
          </pre>
        </div>
        <p className={styles.section}>SMS</p>
        <div className={styles.case}>
          <div className={styles.texteLigne}>
            <strong>Envoi automatique par SMS</strong>
            <br />
            <span className={styles.doux}>
              {f.sms_fournisseur
                ? `Relié à ${f.sms_fournisseur}.`
                : "Pas encore relié : il faut un service d'envoi de SMS (payant). En attendant, le SMS se " +
                  "prépare d'un geste depuis un rendez-vous, sur le téléphone ou le Mac."}
            </span>
          </div>
          <Badge ton={f.sms_fournisseur ? "vert" : undefined}>{f.sms_fournisseur ? "Relié" : "Pas encore relié"}</Badge>
        </div>
        <Champ label="Texte du SMS" aide="Mêmes mots à remplacer. Les liens sont longs : garde le texte court.">
          <textarea rows={3} maxLength={600} value={f.sms_texte} onChange={(e) => changer({ sms_texte: e.target.value })} />
        </Champ>
      </fieldset>
    </Modale>
  );
}
