// The small outline drawings of the previews, in a 24-unit box.
import {
  BarChart2,
  Bookmark,
  Ellipsis,
  Globe,
  Heart,
  MessageCircle,
  Music2,
  Plus,
  Repeat2,
  Send,
  Share2,
  ThumbsUp,
  type LucideIcon,
} from "lucide-react";

export const GLYPHES = {
  coeur: Heart,
  bulle: MessageCircle,
  avion: Send,
  signet: Bookmark,
  partage: Share2,
  repost: Repeat2,
  vues: BarChart2,
  pouce: ThumbsUp,
  monde: Globe,
  points: Ellipsis,
  note: Music2,
  plus: Plus,
} satisfies Record<string, LucideIcon>;

export type NomGlyphe = keyof typeof GLYPHES;

export function Glyphe({ nom, taille = 22, plein = false }: { nom: NomGlyphe; taille?: number; plein?: boolean }) {
  const Dessin = GLYPHES[nom];
  return (
    <Dessin
      size={taille}
      strokeWidth={nom === "points" ? 3 : 1.9}
      fill={plein ? "currentColor" : "none"}
      aria-hidden="true"
      data-glyphe={nom}
    />
  );
}
