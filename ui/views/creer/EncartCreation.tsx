// The creation panel above the composer: the engine's activation, the request form, the run as it
// goes, the delivered post with its follow-ups, or the engine's answer when it delivered nothing.
import { useState, type KeyboardEvent, type ReactNode } from "react";
import { commandesNatives } from "../../donnees";
import { Bouton, Carte, Media, useContexte, texteCompte } from "../../kit";
import { FORMATS_POST, LANGUES_POST, resumeDemande, type Demande } from "../../posts/demandes";
import { estCheminLocal, imageLocale, Visionneuse } from "../composeur";
import { ConnexionMoteur, OutilsImages } from "../partages/outilsOrdinateur";
import type { Bulle } from "./flux";
import type { Generation } from "./useGeneration";
import styles from "./creer.module.css";

export const IDEES_ENTREPRISES: Record<string, string[]> = {
  brenmoor: [
    "L'album le mieux noté de la semaine sur brenmoor.",
    "Annonce la vente des billets d'un concert",
    "« C'est quoi brenmoor. ? » pour les nouveaux",
  ],
  pelvarin: ["Un avant/après de toilettage avec mes photos", "Annonce une promo en boutique", "Remplir l'agenda de la semaine prochaine"],
};
export const IDEES_DEFAUT = ["Présente l'entreprise aux nouveaux abonnés", "Annonce une nouveauté", "Les coulisses de la semaine"];
export const RETOUCHES_RAPIDES = ["Plus court", "Change la couverture", "Plus de hashtags", "Ton plus fun"];

export type EtatEncart = "connexion" | "vide" | "pendant" | "pret" | "reponse";

export function etatEncart(connecte: boolean, g: Pick<Generation, "bulles" | "occupe" | "livraison">): EtatEncart {
  if (!connecte) return "connexion";
  if (g.bulles.length === 0) return "vide";
  if (g.occupe) return "pendant";
  if (g.livraison) return "pret";
  return "reponse";
}

export function textePret(videos: number, images: number): string {
  const quoi =
    videos > 0
      ? `${texteCompte(videos, "vidéo")} ci-dessous (clic droit pour l'enregistrer)`
      : images > 0
        ? `le texte et ${texteCompte(images, "image")} sont ci-dessous`
        : "le texte est ci-dessous";
  return `Post prêt · ${quoi}, à retoucher si besoin.`;
}

export interface ProprietesEncart {
  generation: Generation;
  reseaux: string[];
  medias: string[];
  sujet: string;
  onSujet: (sujet: string) => void;
  format: string;
  onFormat: (format: string) => void;
  langue: string;
  onLangue: (langue: string) => void;
  videos: string[];
  onJoindreVideos: () => void;
  debutVideo: string;
  finVideo: string;
  onSpan: (debut: string, fin: string) => void;
  onGenerer: () => void;
  onRelancer: (texte: string) => void;
}

function Detail({ bulles }: { bulles: Bulle[] }) {
  return (
    <ol className={styles.detail}>
      {bulles.map((b, i) => (
        <li key={i} className={styles[`bulle_${b.type}`]}>
          {b.type === "etape" ? (
            <span className={styles.point} aria-hidden="true" />
          ) : (
            <strong>{b.type === "moi" ? "Toi" : b.type === "erreur" ? "Erreur" : "Vestrio"}</strong>
          )}
          <span className={styles.texteBulle}>{b.texte}</span>
        </li>
      ))}
    </ol>
  );
}

function ChampReponse({ placeholder, rapides, onEnvoyer }: { placeholder: string; rapides: boolean; onEnvoyer: (texte: string) => void }) {
  const [texte, setTexte] = useState("");
  const envoyer = (t: string) => {
    onEnvoyer(t);
    setTexte("");
  };
  const surTouche = (e: KeyboardEvent<HTMLInputElement>) => {
    if (e.key !== "Enter") return;
    e.preventDefault();
    envoyer(texte);
  };
  return (
    <div className={styles.reponse}>
      <div className={styles.ligneReponse}>
        <input
          className={styles.saisie}
          aria-label="Demande de modification"
          placeholder={placeholder}
          value={texte}
          onChange={(e) => setTexte(e.target.value)}
          onKeyDown={surTouche}
        />
        <Bouton variante="principal" icone="envoyer" onClick={() => envoyer(texte)}>
          Envoyer
        </Bouton>
      </div>
      {rapides && (
        <div className={styles.puces}>
          {RETOUCHES_RAPIDES.map((r) => (
            <button key={r} type="button" className={styles.puce} onClick={() => onEnvoyer(r)}>
              {r}
            </button>
          ))}
        </div>
      )}
    </div>
  );
}

export function EncartCreation(p: ProprietesEncart) {
  const { claude, entreprise } = useContexte();
  const g = p.generation;
  const [detail, setDetail] = useState(false);
  const [agrandie, setAgrandie] = useState<string | null>(null);
  const etat = etatEncart(Boolean(claude?.connecte), g);
  const photos = p.medias.filter(estCheminLocal).length;
  const demande: Demande = { reseaux: p.reseaux, format: p.format, langue: p.langue };
  const video = p.format === "video";
  const peutGenerer = p.reseaux.length > 0 && (p.sujet.trim() !== "" || photos > 0 || (video && p.videos.length > 0));
  const idees = IDEES_ENTREPRISES[entreprise?.slug ?? ""] ?? IDEES_DEFAUT;
  const etapes = g.bulles.filter((b) => b.type === "etape");
  const resume = g.briefEnvoye ? resumeDemande(g.briefEnvoye) : "";

  const surToucheSujet = (e: KeyboardEvent<HTMLTextAreaElement>) => {
    if (e.key === "Enter" && (e.ctrlKey || e.metaKey)) {
      e.preventDefault();
      p.onGenerer();
    }
  };

  let corps: ReactNode;
  if (etat === "connexion") {
    corps = <ConnexionMoteur />;
  } else if (etat === "vide") {
    corps = (
      <div className={styles.demande}>
        <OutilsImages compact />
        <textarea
          className={styles.sujet}
          aria-label="Sujet du post"
          placeholder="De quoi parle le post ? Ex. : un avant/après de Rocky le caniche, ou la promo de la semaine."
          value={p.sujet}
          onChange={(e) => p.onSujet(e.target.value)}
          onKeyDown={surToucheSujet}
        />
        <div className={styles.choix}>
          <span className={styles.libelle}>Format</span>
          <div className={styles.puces} role="group" aria-label="Format">
            {FORMATS_POST.map((f) => (
              <button
                key={f.id}
                type="button"
                className={styles.puce}
                aria-pressed={p.format === f.id}
                title={f.aide}
                onClick={() => p.onFormat(f.id)}
              >
                {f.nom}
              </button>
            ))}
          </div>
        </div>
        <div className={styles.choix}>
          <span className={styles.libelle}>Langue</span>
          <div className={styles.puces} role="group" aria-label="Langue">
            {LANGUES_POST.map((l) => (
              <button key={l.id} type="button" className={styles.puce} aria-pressed={p.langue === l.id} onClick={() => p.onLangue(l.id)}>
                {l.nom}
              </button>
            ))}
          </div>
        </div>
        {video && (
          <div className={styles.choix}>
            <Bouton icone="image" onClick={p.onJoindreVideos}>
              {p.videos.length
                ? `${p.videos.length} vidéo${p.videos.length > 1 ? "s" : ""} jointe${p.videos.length > 1 ? "s" : ""}`
                : "Joindre la vidéo"}
            </Bouton>
            <label className={styles.span}>
              Garder de
              <input
                className={styles.saisieCourte}
                placeholder="0:00"
                value={p.debutVideo}
                onChange={(e) => p.onSpan(e.target.value, p.finVideo)}
              />
              à
              <input
                className={styles.saisieCourte}
                placeholder="fin"
                value={p.finVideo}
                onChange={(e) => p.onSpan(p.debutVideo, e.target.value)}
              />
            </label>
          </div>
        )}
        <div className={styles.lancer}>
          {photos > 0 && (
            <span className={styles.note}>
              + tes {photos} photo{photos > 1 ? "s" : ""}
            </span>
          )}
          <Bouton variante="principal" icone="creer" disabled={!peutGenerer} onClick={p.onGenerer}>
            Générer
          </Bouton>
        </div>
        <div className={styles.puces} aria-label="Idées">
          {idees.map((i) => (
            <button key={i} type="button" className={`${styles.puce} ${styles.idee}`} onClick={() => p.onSujet(i)}>
              {i}
            </button>
          ))}
        </div>
        <p className={styles.note}>{resumeDemande(demande)}</p>
      </div>
    );
  } else if (etat === "pendant") {
    corps = (
      <div className={styles.pendant}>
        <div className={styles.ligneEtat}>
          <span className={styles.rouage} aria-hidden="true" />
          <div className={styles.etatTexte}>
            <strong>Vestrio écrit ton post…</strong>
            <span className={styles.note} data-testid="derniere-etape">
              {etapes[etapes.length - 1]?.texte ?? "Lit le style de la marque"}
            </span>
          </div>
          <Bouton variante="danger" onClick={g.arreter} disabled={!g.run}>
            Arrêter
          </Bouton>
        </div>
        <div className={styles.barre}>
          <span style={{ width: `${Math.min(92, 8 + 7 * etapes.length)}%` }} />
        </div>
        <p className={styles.note}>{resume} Tu peux changer de page : le post continue et remplira le formulaire ci-dessous.</p>
        {g.apercu.length > 0 && (
          <div className={styles.apercus}>
            {g.apercu.map((c) => {
              const src = imageLocale(c, g.version);
              return (
                <button key={c} type="button" className={styles.apercuImage} onClick={() => setAgrandie(src)}>
                  <Media src={src} alt="" />
                </button>
              );
            })}
          </div>
        )}
      </div>
    );
  } else if (etat === "pret" && g.livraison) {
    const l = g.livraison;
    corps = (
      <div className={styles.pret}>
        <div className={styles.ligneEtat}>
          <p className={styles.etatTexte}>{textePret(l.videos.length, l.images.length)}</p>
          <Bouton onClick={p.onGenerer}>Générer à nouveau</Bouton>
        </div>
        {l.videos.map((v) => (
          <video key={v} className={styles.video} src={imageLocale(v, g.version)} controls />
        ))}
        <ChampReponse
          placeholder="Demander une modification à Vestrio : « plus court », « ajoute le prix »…"
          rapides
          onEnvoyer={p.onRelancer}
        />
      </div>
    );
  } else {
    const derniere = [...g.bulles].reverse().find((b) => b.type === "claude" || b.type === "erreur");
    corps = (
      <div className={styles.pret}>
        <p className={derniere?.type === "erreur" ? styles.erreur : styles.reponseMoteur}>
          {derniere?.texte ?? "Vestrio a terminé sans livrer de post. Précise ce que tu attends."}
        </p>
        <ChampReponse placeholder="Ta réponse…" rapides={false} onEnvoyer={p.onRelancer} />
        <div>
          <Bouton variante="discret" onClick={g.nouveauBrief}>
            Repartir d'un nouveau brief
          </Bouton>
        </div>
      </div>
    );
  }

  const avecDetail = etat === "pendant" || etat === "pret" || etat === "reponse";
  return (
    <Carte
      titre="Vestrio écrit le post pour toi"
      classe={styles.encart}
      actions={
        etat === "pret" && g.livraison ? (
          <Bouton
            variante="discret"
            icone="dossier"
            onClick={() => void commandesNatives.systeme.ouvrirChemin(g.livraison!.chemin).catch(() => null)}
          >
            Dossier du post
          </Bouton>
        ) : undefined
      }
    >
      <div data-testid="encart-creation" data-etat={etat} className={styles.corpsEncart}>
        {corps}
        {avecDetail && (
          <>
            <button type="button" className={styles.lien} onClick={() => setDetail((d) => !d)}>
              {detail ? "Masquer le détail" : "Voir le détail"}
            </button>
            {detail && <Detail bulles={g.bulles} />}
          </>
        )}
      </div>
      {agrandie && <Visionneuse src={agrandie} onFermer={() => setAgrandie(null)} />}
    </Carte>
  );
}
